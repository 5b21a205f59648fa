/*
 * Shows modal Qt message boxes for plain messages and for exceptions escaping handlers, always
 * treating the text as plain text.
 */
#include "dialogs.h"

#include <QMessageBox>

#include "forms.h"

namespace forms {

static QString Caption()
{
    // Without an Application the caption is empty.
    return QString::fromStdString(Application ? Application->Title() : std::string());
}

void ShowMessage(const std::string& Msg)
{
    QMessageBox box(QMessageBox::NoIcon, Caption(), QString::fromStdString(Msg), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::string ExceptionBoxText(const std::string& message)
{
    std::string text = message;
    // Example: "Disk full" becomes "Disk full." before the two instruction lines; an empty message
    // gets no period.
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text + "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}

TBoxAnswer ShowExceptionBox(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    // Any answer but OK, Cancel included, gives Other.
    return box.exec() == QMessageBox::Ok ? TBoxAnswer::Ok : TBoxAnswer::Other;
}

}  // namespace forms

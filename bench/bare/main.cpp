// The least a Qt Widgets program can do to show a window like Krovatel's: the yardstick.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tempo produttivo 00:25:00"));
    label.setAlignment(Qt::AlignCenter);
    label.setWindowTitle(QStringLiteral("zelvo Krovatel"));
    label.setFixedSize(412, 214);
    label.show();
    return app.exec();
}

#include "keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace forms {
namespace {

class RepeatedButtonKeys final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            m_lastReleaseKey = key->key();
            m_lastReleaseTime = key->timestamp();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (PressesButtons(key->key()) && IsRepeat(*key))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool PressesButtons(int key)
    {
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }

    // X repeats a held key as a release and a press with the same time stamp. The toolkit
    // flags the pair when both have arrived together; when the press comes in a later read
    // from the display it goes unflagged, so the time stamp decides too.
    bool IsRepeat(const QKeyEvent& key) const
    {
        return key.isAutoRepeat() ||
               (key.key() == m_lastReleaseKey && key.timestamp() != 0 && key.timestamp() == m_lastReleaseTime);
    }

    int m_lastReleaseKey = 0;
    quint64 m_lastReleaseTime = 0;
};

RepeatedButtonKeys* Filter()
{
    // Never freed: it may outlive one application object and serve the next.
    static auto* filter = new RepeatedButtonKeys;
    return filter;
}

}  // namespace

void IgnoreRepeatedButtonKeys()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(Filter());
}

void AllowRepeatedButtonKeys()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(Filter());
}

}  // namespace forms

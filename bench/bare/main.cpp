// The least a Qt Widgets program does to show a window like Krovatel's: the yardstick.
// With "tick", it also sets the label's text every second and writes a byte per tick.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tempo produttivo 00:25:00"));
    label.setAlignment(Qt::AlignCenter);
    label.setWindowTitle(QStringLiteral("zelvo Krovatel"));
    label.setFixedSize(412, 214);
    label.show();
    QTimer timer;
    int left = 1500;
    if (argc > 1 && std::strcmp(argv[1], "tick") == 0) {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            left = left > 0 ? left - 1 : 1500;
            label.setText(QStringLiteral("00:%1:%2").arg(left / 60, 2, 10, QChar('0')).arg(left % 60, 2, 10, QChar('0')));
            (void)!write(1, "\a", 1);
        });
        timer.start(1000);
    }
    return app.exec();
}

// The least a Qt Widgets program does to show a window like Krovatel's, laid out alike:
// the yardstick. Start/Stop rings the bell and starts or stops a precise one-second
// timer, which sets the countdown label's text at each tick.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <unistd.h>

namespace {

QLabel* countdown = nullptr;
int left = 1500;

// A function of its own, so that a profile can count the ticks by its calls.
void BareTick()
{
    left = left > 0 ? left - 1 : 1500;
    const QChar zero('0');
    countdown->setText(QStringLiteral("00:%1:%2").arg(left / 60, 2, 10, zero).arg(left % 60, 2, 10, zero));
}

QLabel* Label(const QString& text, QWidget* parent, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("zelvo Krovatel"));
    window.setFixedSize(412, 214);

    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 412, 96);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Tempo produttivo"));
    for (const char* text : {"Break", "Break esteso", "Informazioni"})
        tabs->addTab(new QWidget, QString::fromUtf8(text));
    countdown = new QLabel(QStringLiteral("00:25:00"), page);
    QFont big(QStringLiteral("Sans"));
    big.setPixelSize(43);
    big.setBold(true);
    countdown->setFont(big);
    QPalette green = countdown->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    countdown->setPalette(green);
    countdown->move(20, 7);
    countdown->adjustSize();

    Label(QStringLiteral("Pomodori: 0"), &window, 18, 111);
    Label(QStringLiteral("Breaks: 0"), &window, 136, 111);
    Label(QStringLiteral("Breaks estesi: 0"), &window, 224, 111);

    auto* button = new QPushButton(QStringLiteral("Start/Stop"), &window);
    button->setGeometry(160, 160, 75, 25);

    auto* status = new QStatusBar(&window);
    status->setSizeGripEnabled(false);
    status->setGeometry(0, 195, 412, 19);
    auto* state = new QLabel(QStringLiteral("Timer non attivo"));
    auto* phase = new QLabel(QStringLiteral("Nessuna fase in corso"));
    for (QLabel* panel : {state, phase})
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    state->setFixedWidth(200);
    status->addWidget(state);
    status->addWidget(phase, 1);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000);
    QObject::connect(&timer, &QTimer::timeout, &BareTick);
    QObject::connect(button, &QPushButton::clicked, [&] {
        if (timer.isActive())
            timer.stop();
        else
            timer.start();
        (void)!write(1, "\a", 1);
    });

    window.show();
    return app.exec();
}

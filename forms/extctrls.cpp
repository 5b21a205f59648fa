#include "extctrls.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "dispatch.h"
#include "exceptions.h"
#include "loader.h"

namespace forms {

TSize FitPicture(TSize picture, TSize area)
{
    if (picture.Width <= 0 || picture.Height <= 0)
        return {};
    TSize drawn = picture;
    if (drawn.Width > area.Width) {
        drawn.Width = area.Width;
        drawn.Height = static_cast<int>(int64_t{picture.Height} * area.Width / picture.Width);
    }
    if (drawn.Height > area.Height) {
        drawn.Height = area.Height;
        drawn.Width = static_cast<int>(int64_t{picture.Width} * area.Height / picture.Height);
    }
    return drawn;
}

namespace {

// Decodes its picture at the first painting only, and keeps just the fitted copy.
class PictureView final : public QWidget {
public:
    QString path;

    TSize SourceSize() const
    {
        QImageReader reader(path);
        const QSize s = reader.size();
        return {s.width(), s.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (path.isEmpty())
            return;
        if (m_fitted.isNull() || m_fittedFor != size()) {
            const TSize drawn = FitPicture(SourceSize(), {width(), height()});
            m_fittedFor = size();
            QImage full(path);
            m_fitted = full.size() == QSize(drawn.Width, drawn.Height)
                           ? full
                           : full.scaled(drawn.Width, drawn.Height, Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
        }
        QPainter(this).drawImage(0, 0, m_fitted);
    }

private:
    QImage m_fitted;
    QSize m_fittedFor;
};

}  // namespace

TImage::TImage() : TControl(new PictureView)
{
    m_widget->setFocusPolicy(Qt::NoFocus);
}

void TImage::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    auto* view = static_cast<PictureView*>(m_widget);
    if (p.name == "Picture") {
        const std::string& file = TFormLoader::Text(p, loader);
        // Only its presence is checked here: decoding waits for the first painting.
        view->path = QStringLiteral(":/data/") + QString::fromStdString(file);
        if (!QFile::exists(view->path))
            loader.Fail(p, "no picture " + file + " among the built-in resources");
    } else if (p.name == "Proportional") {
        // Pictures always shrink proportionally: the only way this program draws them.
        if (!TFormLoader::Boolean(p, loader))
            loader.Fail(p, "only proportional pictures are supported");
    } else if (p.name == "Stretch" || p.name == "Center") {
        if (TFormLoader::Boolean(p, loader))
            loader.Fail(p, p.name + " is not supported");
    } else {
        TControl::SetProperty(p, loader);
    }
}

TSize TImage::PictureSize() const
{
    return static_cast<PictureView*>(m_widget)->SourceSize();
}

TSize TImage::DrawnSize() const
{
    return FitPicture(PictureSize(), {Width(), Height()});
}

TTimer::TTimer() : m_timer(std::make_unique<QTimer>())
{
    // Coarse timers may fire early; single-shot so that a late tick is not made up.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Deliver(); });
}

TTimer::~TTimer()
{
    m_timer->stop();
}

void TTimer::Arm(int milliseconds)
{
    m_timer->start(milliseconds);
    // A refused system timer gets id 0, which QTimer still reports as active.
    if (m_timer->timerId() <= 0)
        throw EOutOfResources("No timers available");
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == m_enabled)
        return;
    m_enabled = Value;
    if (m_loading)
        return;
    if (Value) {
        ++m_generation;
        Arm(static_cast<int>(m_interval));
    } else {
        m_timer->stop();
    }
}

void TTimer::SetInterval(uint32_t Value)
{
    if (Value == m_interval)
        return;
    m_interval = Value;
    if (m_enabled && !m_loading) {
        ++m_generation;
        Arm(static_cast<int>(m_interval));
    }
}

void TTimer::Deliver()
{
    if (!m_enabled || !OnTimer)
        return;
    QElapsedTimer since;
    since.start();
    const uint64_t generation = m_generation;
    Dispatch([this] { OnTimer(this); });
    // The next tick is due one interval after this one was delivered; a handler that
    // switched the timer off, or off and on (a fresh interval), has decided for itself.
    if (m_enabled && generation == m_generation && !m_timer->isActive()) {
        const int64_t rest = int64_t{m_interval} - since.elapsed();
        Dispatch([this, rest] { Arm(static_cast<int>(rest > 0 ? rest : 0)); });
    }
}

void TTimer::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    if (p.name == "Enabled")
        SetEnabled(TFormLoader::Boolean(p, loader));
    else if (p.name == "Interval")
        SetInterval(static_cast<uint32_t>(TFormLoader::Integer(p, loader)));
    else if (p.name == "OnTimer")
        OnTimer = loader.Handler(p);
    else
        loader.Fail(p, "unknown property " + p.name + " of TTimer");
}

void TTimer::Loaded()
{
    m_loading = false;
    if (m_enabled) {
        ++m_generation;
        Arm(static_cast<int>(m_interval));
    }
}

}  // namespace forms

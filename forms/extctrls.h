#pragma once
// The picture control and the timer component.
#include <cstdint>
#include <memory>
#include <string>

#include "classes.h"
#include "controls.h"

class QTimer;

namespace forms {

struct TSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TSize& o) const { return Width == o.Width && Height == o.Height; }
};

// A picture larger than its area shrinks to fit, keeping its aspect: first to the
// area's width, then, if still too high, to its height; never enlarged.
TSize FitPicture(TSize picture, TSize area);

class TImage : public TControl {
public:
    TImage();
    const char* ClassName() const override { return "TImage"; }
    void SetProperty(const DescProperty& property, TFormLoader& loader) override;
    // The picture's own size, read from its header without decoding it.
    TSize PictureSize() const;
    // Where the picture lands in the control, from the top-left corner.
    TSize DrawnSize() const;
};

class TTimer : public TComponent {
public:
    TTimer();
    ~TTimer() override;
    const char* ClassName() const override { return "TTimer"; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool Value);
    uint32_t Interval() const { return m_interval; }
    void SetInterval(uint32_t Value);
    TNotifyEvent OnTimer;

    void SetProperty(const DescProperty& property, TFormLoader& loader);
    void Loaded();

private:
    void Arm(int milliseconds);
    void Deliver();

    bool m_enabled = true;
    bool m_loading = true;
    uint32_t m_interval = 1000;
    uint64_t m_generation = 0;  // one per switch-on
    std::unique_ptr<QTimer> m_timer;
};

}  // namespace forms

// Labels that size themselves to their text, and what a new text repaints.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <map>
#include <vector>

#include "Krovatel.h"
#include "forms/forms.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::ProgramTest;

namespace {

// The size a label of the same font takes for Text when it is measured from scratch.
QSize FreshSize(const TLabel* label, const std::string& text)
{
    const auto* shown = static_cast<const QLabel*>(label->Widget());
    QLabel fresh;
    fresh.setFont(shown->font());
    fresh.setTextFormat(Qt::PlainText);
    fresh.setAlignment(shown->alignment());
    fresh.setText(QString::fromStdString(text));
    return fresh.sizeHint();
}

TEST_F(ProgramTest, AnAutoSizedLabelFitsEachNewTextAndReadsItBack)
{
    Form1->Show();
    struct Step {
        TLabel* label;
        const char* caption;
    };
    // In order, each from the one before: digits only, a digit more or fewer, another
    // character at a digit's place, narrow letters for wide ones, another line.
    const Step steps[] = {
        {Form1->Label1, "Pomodori: 9"},  {Form1->Label1, "Pomodori: 10"}, {Form1->Label1, "Pomodori: 11"},
        {Form1->Label1, "Pomodori: 9"},  {Form1->Label1, "Pomodori: W"},  {Form1->Label1, "Pomodori: i"},
        {Form1->Label1, "iiiiiiiiii: 1"}, {Form1->Label1, "WWWWWWWWWW: 1"}, {Form1->Label1, "Pomodori\n1"},
        {Form1->Ltime, "00:25:00"},      {Form1->Ltime, "00:24:59"},      {Form1->Ltime, "11:11:11"},
        {Form1->Ltime, "00:00:00"},      {Form1->Ltime, "-00:00:01"},     {Form1->Ltime, "00:00:01"},
        {Form1->Ltime, "00:00"},         {Form1->Ltime, "WW:WW:WW"},      {Form1->Ltime, "23:59:59"},
    };
    for (const Step& s : steps) {
        const QPoint place = s.label->Widget()->pos();
        s.label->SetCaption(s.caption);
        EXPECT_EQ(s.label->Caption(), s.caption);
        EXPECT_EQ(static_cast<QLabel*>(s.label->Widget())->text().toStdString(), s.caption);
        EXPECT_EQ(s.label->Widget()->size(), FreshSize(s.label, s.caption))
            << s.label->Name() << " " << s.caption;
        EXPECT_EQ(s.label->Widget()->pos(), place) << s.label->Name();
    }
    // The sizes above must have differed, or the table proves nothing.
    EXPECT_LT(FreshSize(Form1->Label1, "Pomodori: 9").width(),
              FreshSize(Form1->Label1, "Pomodori: 10").width());
    EXPECT_LT(FreshSize(Form1->Ltime, "00:00").width(), FreshSize(Form1->Ltime, "00:00:00").width());
}

// Faces installed by scripts/deps in which some digits reach past their advance, or are
// kerned, at some of the sizes the program uses; and faces whose digits are all alike.
struct Face {
    const char* file;
    bool bold;
    bool italic;
    bool digitsVary;  // in the texts below, at one size at least
};
const Face DejaVuSansBold = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", true, false, false};
const Face DejaVuSerifItalic = {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf", false, true, true};
// From one kind to the other and back.
const Face Faces[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf", true, true, true},
    DejaVuSansBold,
    DejaVuSerifItalic,
    {":/fonts/LiberationSans-Regular.ttf", false, false, true},  // built in, kerned
    DejaVuSansBold,
    {":/fonts/LiberationSans-Bold.ttf", true, false, true},
    {":/fonts/LiberationSans-Regular.ttf", false, true, true},
    {"/usr/share/fonts/opentype/urw-base35/C059-Bold.otf", true, false, true},
    DejaVuSansBold,
    {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Italic.otf", false, true, true},
};
constexpr int Sizes[] = {11, 13, 43};

// The face of the file at Pixels, or a font with no family when the file is missing.
QFont FaceFont(const Face& face, int pixels)
{
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(face.file));
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(pixels);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    return font;
}

// What the countdown shows, from Seconds down to Last, as its tick shows it.
std::vector<std::string> Countdown(int seconds, int last = 0)
{
    std::vector<std::string> texts;
    for (int s = seconds; s >= last; --s) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        texts.push_back(text);
    }
    return texts;
}

// Digits only, most of the time: each label keeps its size from the text before it
// unless its digits may change the width, so every step is checked against a label
// measured from scratch. A new font reaches one label from the application, the other
// on its own, between two texts of the same shape: the verdict on the digits and the
// size taken in the old font must both go.
TEST_F(ProgramTest, ALabelTakesItsFreshSizeAfterEveryChangeOfDigitsInAnyFace)
{
    Form1->Show();
    // The tens of seconds and minutes change too; every last digit comes and goes. Then
    // digits that a face may kern as a pair ("11") inside the text, not only at its end.
    std::vector<std::string> countdown = Countdown(69);
    for (const std::string& text : Countdown(11 * 60 + 12, 10 * 60 + 48))
        countdown.push_back(text);
    std::vector<std::string> counter;
    for (int n = 0; n <= 12; ++n)
        counter.push_back("Pomodori: " + std::to_string(n));
    for (int n = 9; n >= 0; --n)
        counter.push_back(std::to_string(n));  // a text of one character ends in its only glyph
    // Digits inside, a word at the end: only the digits' own pairs can change the width.
    for (int n = 9; n <= 12; ++n)
        counter.push_back(std::to_string(n) + " pomodori");
    counter.push_back("Pomodori: 9");
    const std::pair<TLabel*, const std::vector<std::string>&> walks[] = {{Form1->Ltime, countdown},
                                                                        {Form1->Label1, counter}};
    for (const auto& [label, texts] : walks)
        label->SetCaption(texts.back());
    for (const Face& face : Faces) {
        ASSERT_TRUE(QFile::exists(face.file)) << face.file << " is missing: scripts/deps installs it";
        int varied = 0;  // steps whose fresh width differs from the step before, at the same length
        for (int pixels : Sizes) {
            const QFont font = FaceFont(face, pixels);
            ASSERT_FALSE(font.family().isEmpty()) << face.file << " is not a face";
            QApplication::setFont(font);
            QCoreApplication::processEvents();  // where the new application font is handed on
            Form1->Ltime->Widget()->setFont(font);
            for (const auto& [label, texts] : walks) {
                const QFont shown = label->Widget()->font();
                ASSERT_EQ(shown.family(), font.family()) << label->Name();
                ASSERT_EQ(shown.pixelSize(), pixels) << label->Name();
                // A new font is taken at once, before any new text.
                EXPECT_EQ(label->Widget()->size(), FreshSize(label, label->Caption()))
                    << face.file << " " << pixels << "px " << label->Name() << " on its new font";
                QSize before;
                for (size_t i = 0; i < texts.size(); ++i) {
                    const std::string& text = texts[i];
                    label->SetCaption(text);
                    const QSize fresh = FreshSize(label, text);
                    EXPECT_EQ(label->Widget()->size(), fresh)
                        << face.file << " " << pixels << "px " << label->Name() << " \"" << text << "\"";
                    if (i > 0 && text.size() == texts[i - 1].size() && fresh.width() != before.width())
                        ++varied;
                    before = fresh;
                }
            }
        }
        // Else the face would not show what it is here for.
        if (face.digitsVary) {
            EXPECT_GT(varied, 0) << face.file;
        }
    }
}

// A face whose digits vary is measured at each change, but judged only once per font
// and shape of text: judging costs far more than measuring.
TEST_F(ProgramTest, ALabelJudgesItsDigitsOncePerFontAndShape)
{
    const Face& face = DejaVuSerifItalic;
    ASSERT_TRUE(QFile::exists(face.file)) << face.file << " is missing: scripts/deps installs it";
    TLabel* label = Form1->Ltime;
    const std::vector<std::string> countdown = Countdown(200);
    const auto judgementsFor = [label](const std::vector<std::string>& texts) {
        const long before = TLabel::DigitJudgements();
        for (const std::string& text : texts) {
            label->SetCaption(text);
            EXPECT_EQ(label->Widget()->size(), FreshSize(label, text)) << text;
        }
        return TLabel::DigitJudgements() - before;
    };
    for (int pixels : Sizes) {
        label->Widget()->setFont(FaceFont(face, pixels));
        // Measured after the new font, then judged at the first change of digits alone.
        EXPECT_EQ(judgementsFor({countdown.begin(), countdown.begin() + 2}), 1) << pixels;
        EXPECT_EQ(judgementsFor({countdown.begin() + 2, countdown.end()}), 0) << pixels;
        // Another shape has its own places to judge.
        EXPECT_EQ(judgementsFor({"-00:00:01", "-00:00:02", "-00:00:03"}), 1) << pixels;
        EXPECT_EQ(judgementsFor({"-00:00:04", "-00:00:05", "-00:00:16"}), 0) << pixels;
    }
}

// Counts the paint events that each watched widget receives.
class PaintCounter final : public QObject {
public:
    void Watch(QWidget* w)
    {
        m_paints[w] = 0;
        w->installEventFilter(this);
    }
    int Paints(QWidget* w) const { return m_paints.at(w); }
    void Reset()
    {
        for (auto& p : m_paints)
            p.second = 0;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[static_cast<QWidget*>(watched)];
        return false;
    }

private:
    std::map<QWidget*, int> m_paints;
};

TEST_F(ProgramTest, ANewCountdownTextRepaintsNothingBeneathItsPage)
{
    Form1->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()));
    QWidget* label = Form1->Ltime->Widget();
    QWidget* page = Form1->TabProd->Widget();
    PaintCounter counter;
    QWidget* const beneath[] = {Form1->Widget(), Form1->PageControl1->Widget(), page->parentWidget()};
    for (QWidget* w : beneath)
        counter.Watch(w);
    counter.Watch(label);
    for (const char* text : {"00:24:59", "00:24:58", "11:11:11"}) {
        QCoreApplication::processEvents();
        counter.Reset();
        Form1->Ltime->SetCaption(text);
        for (int i = 0; i < 500 && counter.Paints(label) == 0; ++i)
            QTest::qWait(10);
        EXPECT_GT(counter.Paints(label), 0) << text;
        for (QWidget* w : beneath)
            EXPECT_EQ(counter.Paints(w), 0) << w->metaObject()->className() << " " << text;
    }
}

TEST_F(ProgramTest, EachPageLooksLikeThePaneBeneathIt)
{
    Form1->Show();
    auto* tabs = static_cast<QTabWidget*>(Form1->PageControl1->Widget());
    for (TTabSheet* sheet : {Form1->TabProd, Form1->TabBreak, Form1->TabBreakL, Form1->TabSheet1}) {
        sheet->Show();
        QWidget* page = sheet->Widget();
        const QImage shown = tabs->grab().toImage();
        page->hide();  // the pane as it is without the page
        const QImage pane = tabs->grab().toImage();
        page->show();
        const QRect area(page->mapTo(tabs, QPoint(0, 0)), page->size());
        int compared = 0;
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QPoint inPage = page->mapFrom(tabs, QPoint(x, y));
                const QWidget* child = page->childAt(inPage);
                if (child)
                    continue;  // a label or a picture of the page
                ++compared;
                differing += shown.pixel(x, y) != pane.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(compared, page->width() * page->height() / 3) << sheet->Name();
        EXPECT_EQ(differing, 0) << sheet->Name();
    }
}

}  // namespace

/*
 * Loads a small text form description into a test form class. It checks that components and
 * handlers bind by name, and that each kind of wrong name or value raises EReadError with a
 * message beginning at the file and line. LoadText collects the bindings from DeclareBindings,
 * reads the text with ReadDescription, and applies it with TFormLoader.
 */
#include "forms/comctrls.h"
#include "forms/exceptions.h"
#include "forms/extctrls.h"
#include "forms/forms.h"
#include "forms/reader.h"
#include "support.h"

using namespace forms;

namespace {

// A small window class to load descriptions into.
class TTestForm : public TForm {
public:
    const char* ClassName() const override { return "TTestForm"; }
    TButton* Button1 = nullptr;
    TLabel* Label1 = nullptr;
    void Button1Click(TObject*) { ++clicks; }
    int clicks = 0;
    // Only the names declared here can be bound. A component or handler name in the text without a
    // declaration here is an error.
    void DeclareBindings(TFormBindings& b) override
    {
        b.Component("Button1", Button1);
        b.Component("Label1", Label1);
        b.Handler("Button1Click", this, &TTestForm::Button1Click);
    }
    void LoadText(const std::string& text)
    {
        TFormBindings bindings;
        DeclareBindings(bindings);
        // "test.form" is the name that error messages start with, as in "test.form:4:".
        TFormLoader(*this, bindings, "test.form").Apply(ReadDescription(text, "test.form"));
    }
};

const char* const Good = R"(object TestForm: TTestForm
  Width = 200
  Height = 100
  object Button1: TButton
    Caption = 'Go'
    OnClick = Button1Click
  end
  object Label1: TLabel
    Caption = 'Hello'
  end
end
)";

class Descriptions : public support::ProgramTest {};

TEST_F(Descriptions, BindComponentsAndHandlersByName)
{
    TTestForm form;
    form.LoadText(Good);
    ASSERT_NE(form.Button1, nullptr);
    ASSERT_NE(form.Label1, nullptr);
    EXPECT_EQ(form.Label1->Caption(), "Hello");
    ASSERT_TRUE(form.Button1->OnClick);
    form.Button1->OnClick(form.Button1);
    EXPECT_EQ(form.clicks, 1);
}

TEST_F(Descriptions, AWrongNameFailsLoudlyWithItsLine)
{
    struct Case {
        const char* from;
        const char* to;
        const char* where;
    };
    const Case cases[] = {
        {"object Button1: TButton", "object Button2: TButton", "test.form:4:"},  // not declared
        {"OnClick = Button1Click", "OnClick = Button2Click", "test.form:6:"},    // no such handler
        {"Caption = 'Go'", "Kaption = 'Go'", "test.form:5:"},                    // no such property
        {"object Label1: TLabel", "object Label1: TLabelle", "test.form:8:"},    // no such kind
        {"object Label1: TLabel", "object Label1: TButton", "test.form:8:"},     // declared otherwise
        {"object TestForm: TTestForm", "object TestForm: TOther", "test.form:1:"},
        {"Width = 200", "Width = 'wide'", "test.form:2:"},
        {"  object Label1: TLabel\n    Caption = 'Hello'\n  end\n", "", "test.form:1:"},  // Label1 missing
    };
    for (const Case& c : cases) {
        std::string text = Good;
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        TTestForm form;
        try {
            form.LoadText(text);
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const EReadError& e) {
            // rfind with position 0 matches only at the start, so this checks that the message
            // begins with the file and line.
            EXPECT_EQ(e.Message().rfind(c.where, 0), 0u) << e.Message();
        }
    }
}

}  // namespace

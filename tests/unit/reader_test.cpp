/*
 * Feeds ReadDescription small texts and checks the tree it builds. It also checks that each
 * malformed text raises EReadError with a message that begins with the source and line.
 */
#include <gtest/gtest.h>

#include "forms/exceptions.h"
#include "forms/reader.h"

using namespace forms;

namespace {

TEST(ReadDescription, ReadsTheTreeWithItsValues)
{
    // Covers a negative integer and a string built from a doubled quote and a #10 code. It also
    // has a set, an identifier, a two-item collection and one child object.
    const DescObject root = ReadDescription(R"(object Form1: TForm1
  Left = -12
  Caption = 'it''s '#10'più'
  Font.Style = [fsBold, fsItalic]
  Align = alTop
  // a comment
  Panels = <
    item
      Text = 'one'
      Width = 200
    end
    item
      Text = 'two'
    end>
  object Button1: TButton
    OnClick = Button1Click
  end
end
)", "test");
    EXPECT_EQ(root.name, "Form1");
    EXPECT_EQ(root.className, "TForm1");
    // The comment line and the child object are not counted among the five properties.
    ASSERT_EQ(root.properties.size(), 5u);
    EXPECT_EQ(root.properties[0].value.integer, -12);
    EXPECT_EQ(root.properties[1].value.text, "it's \npiù");
    EXPECT_EQ(root.properties[2].name, "Font.Style");
    EXPECT_EQ(root.properties[2].value.members, (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_EQ(root.properties[3].value.kind, DescValue::Kind::Identifier);
    ASSERT_EQ(root.properties[4].value.items.size(), 2u);
    EXPECT_EQ(root.properties[4].value.items[1][0].value.text, "two");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].properties[0].value.text, "Button1Click");
    // Lines count from 1 at "object Form1", so the child's object line is 15.
    EXPECT_EQ(root.children[0].line, 15);
}

TEST(ReadDescription, NamesTheLineOfAFault)
{
    struct Case {
        const char* text;
        const char* where;
    };
    // An unclosed string, a missing value, and a missing end, which is reported at the line after
    // the text. Then an unknown keyword, a stray end, and a #300 character code.
    const Case cases[] = {
        {"object A: TA\n  Caption = 'open\nend\n", "test:2:"},
        {"object A: TA\n  Left = \nend\n", "test:2:"},
        {"object A: TA\n  Left = 1\n", "test:3:"},
        {"thing A: TA\nend\n", "test:1:"},
        {"object A: TA\nend\nend\n", "test:3:"},
        {"object A: TA\n  Caption = #300\nend\n", "test:2:"},
    };
    for (const Case& c : cases) {
        try {
            ReadDescription(c.text, "test");
            ADD_FAILURE() << "no fault found in: " << c.text;
        } catch (const EReadError& e) {
            // rfind from position 0 tests whether the message starts with the "source:line:"
            // prefix.
            EXPECT_EQ(e.Message().rfind(c.where, 0), 0u) << e.Message();
        }
    }
}

}  // namespace

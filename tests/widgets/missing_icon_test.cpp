/*
 * The main form shows and stays visible without an application icon, and its window icon is null.
 */
#include <QWidget>

#include "forms/forms.h"
#include "support.h"
#include "unit1.h"

using support::ProgramTest;

namespace {

TEST_F(ProgramTest, StartsWithoutTheApplicationIcon)
{
    Form1->Show();
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(forms::Application->HasIcon());
    EXPECT_TRUE(Form1->Widget()->windowIcon().isNull());
}

}  // namespace

/*
 * Runs the whole program through RunProgram when the form description of TForm_alertbreak is not
 * found. Answering OK to the exception box ends the start-up with status 217, and answering Cancel
 * ends the process with status 0.
 */
#include <QApplication>
#include <QWidget>

#include "Krovatel.h"
#include "alertbreak.h"
#include "alertvorp.h"
#include "forms/forms.h"
#include "support.h"
#include "unit1.h"

using support::ModalAnswerer;

namespace {

char name[] = "Krovatel";
// A one-entry argument list ending in a null pointer, handed to RunProgram with a count of 1.
char* argv[] = {name, nullptr};

TEST(MissingDescription, StopsTheStartUpWithTheBoxAndStatus217AfterOk)
{
    ModalAnswerer answerer(ModalAnswerer::Answer::Ok);
    support::StdoutCapture out;
    support::LoadCountdownState();
    EXPECT_EQ(forms::RunProgram(1, argv, Krovatel), 217);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    const support::ModalSeen& box = answerer.Seen()[0];
    EXPECT_EQ(box.title, "Krovatel");
    EXPECT_EQ(box.text,
              "Form resource TForm_alertbreak not found. For resourceless forms CreateNew constructor must be "
              "used. See the global variable RequireDerivedFormResource.\n\nPress OK to ignore and risk data "
              "corruption.\nPress Cancel to kill the program.");
    EXPECT_EQ(box.visibleWindows, 1);  // the box alone
    // Creating the alert form failed, so its global pointer stays null.
    EXPECT_EQ(Form_alertbreak, nullptr);
    EXPECT_NE(out.Take().find("TApplication.HandleException Form resource TForm_alertbreak not found."),
              std::string::npos);
}

TEST(MissingDescription, EndsWithStatusZeroAfterCancel)
{
    // The body runs in a child process; std::exit(3) after RunProgram makes a normal return fail,
    // so only an exit with status 0 from inside RunProgram passes.
    EXPECT_EXIT(
        {
            ModalAnswerer answerer(ModalAnswerer::Answer::Cancel);
            support::LoadCountdownState();
            forms::RunProgram(1, argv, Krovatel);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

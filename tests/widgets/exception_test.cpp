/*
 * Checks what Dispatch does with an exception thrown by a handler. EAbort is swallowed with no box
 * and no output. Other exceptions show an OK/Cancel box titled "Krovatel" and write a log with a
 * stack trace to stdout; OK goes on, and Cancel ends the process with code 0. After
 * Application->Terminate, a one-line report on stdout replaces the box.
 */
#include "forms/dispatch.h"
#include "forms/exceptions.h"
#include "forms/forms.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::ModalAnswerer;
using support::ProgramTest;

namespace {

TEST_F(ProgramTest, AnAbortIsSilent)
{
    ModalAnswerer answerer;
    support::StdoutCapture out;
    bool after = false;
    Dispatch([] { throw EAbort("quietly"); });
    // Reached only if Dispatch returned normally after the abort.
    after = true;
    EXPECT_TRUE(after);
    EXPECT_TRUE(answerer.Seen().empty());
    EXPECT_EQ(out.Take(), "");
}

TEST_F(ProgramTest, OkInTheExceptionBoxGoesOn)
{
    ModalAnswerer answerer(ModalAnswerer::Answer::Ok);
    support::StdoutCapture out;
    Dispatch([] {
        Form1->Label1->SetCaption("changed before");
        throw EInOutError("Disk Full");
    });
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].title, "Krovatel");
    EXPECT_EQ(answerer.Seen()[0].text,
              "Disk Full.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
    // Work done by the handler before the throw is not undone.
    EXPECT_EQ(Form1->Label1->Caption(), "changed before");
    const std::string log = out.Take();
    EXPECT_EQ(log.rfind("TApplication.HandleException Disk Full\n", 0), 0u) << log;
    EXPECT_NE(log.find("Stack trace"), std::string::npos);
    // The program goes on: the next handler runs and is handled again.
    Dispatch([] { throw Exception(""); });
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text, "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

TEST_F(ProgramTest, CancelInTheExceptionBoxEndsTheProgramWithZero)
{
    EXPECT_EXIT(
        {
            ModalAnswerer answerer(ModalAnswerer::Answer::Cancel);
            Dispatch([] { throw Exception("boom"); });
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ProgramTest, AfterTerminationAReportReplacesTheBox)
{
    ModalAnswerer answerer;
    support::StdoutCapture out;
    Application->Terminate();
    Dispatch([] { throw EProcess("late"); });
    EXPECT_TRUE(answerer.Seen().empty());
    // The report is the exception's class name, a colon and its message.
    EXPECT_EQ(out.Take(), "EProcess: late\n");
}

}  // namespace

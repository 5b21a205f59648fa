/*
 * Windows run on Qt widgets. Each TForm owns a TFormWindow that passes frame closes and resizes
 * back to it. TApplication keeps the forms, the main form and a stack of running event loops. Load
 * applies the description found under the class name and then runs OnCreate; Show and ShowModal
 * place the window and focus a control. ShowModal turns nested loops until a modal result is set
 * or the program terminates. Exceptions from handlers go through Dispatch to HandleException, and
 * Terminate exits every registered loop so that Run and each ShowModal return.
 */
#include "forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "dialogs.h"
#include "dispatch.h"
#include "exceptions.h"
#include "extctrls.h"
#include "paths.h"
#include "resources.h"

namespace forms {

TApplication* Application = nullptr;
bool RequireDerivedFormResource = false;

// Runs a handler and catches anything it throws, so no exception leaves a Qt event callback;
// without an Application it only prints a line.
void Dispatch(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        if (Application) {
            // HandleException rethrows the exception in flight, so it works only when called
            // inside this catch block.
            Application->HandleException();
        } else {
            std::fputs("Unhandled exception without an application\n", stdout);
            std::fflush(stdout);
        }
    }
}

// The native window of a form: reports closing from the frame and resizing.
class TFormWindow final : public QWidget {
public:
    explicit TFormWindow(TForm& form) : m_form(form) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The frame's close is refused so Qt never hides the window by itself; Close decides, and
        // it may end a modal showing or the whole program.
        event->ignore();
        m_form.CloseRequested();
    }
    void resizeEvent(QResizeEvent*) override { m_form.AlignControls(); }

private:
    TForm& m_form;
};

TForm::TForm() : TControl(nullptr)
{
    // The widget has no Qt parent, and the destructor frees it.
    m_widget = new TFormWindow(*this);
    // Closing a window never makes Qt quit on its own; the program ends only through Terminate.
    m_widget->setAttribute(Qt::WA_QuitOnClose, false);
}

TForm::~TForm()
{
    // The widgets go first, with their Qt children; the wrappers and timers after them.
    delete m_widget;
    m_widget = nullptr;
}

std::string TForm::Caption() const
{
    return m_widget->windowTitle().toStdString();
}

void TForm::Load()
{
    TFormBindings bindings;
    // The bindings are declared before the description is read, so the loader can check each
    // described component against them.
    DeclareBindings(bindings);
    const std::string path = FindFormResource(ClassName());
    // With no resource the form stays empty, unless RequireDerivedFormResource turns this into
    // EResNotFound.
    if (path.empty()) {
        if (RequireDerivedFormResource)
            throw EResNotFound(std::string("Form resource ") + ClassName() +
                               " not found. For resourceless forms CreateNew constructor must be used."
                               " See the global variable RequireDerivedFormResource.");
    } else {
        // Error messages name only the file after the last '/', for example "a/b.x" gives "b.x";
        // with no '/', rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
        const std::string source = path.substr(path.rfind('/') + 1);
        TFormLoader(*this, bindings, source).Apply(ReadDescription(ReadResource(path), source));
    }
    // Inside Dispatch, an exception from OnCreate is reported and does not reach CreateForm, so
    // the form is still kept.
    if (OnCreate)
        Dispatch([this] { OnCreate(this); });
}

void TForm::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    const std::string& n = p.name;
    QWidget* w = m_widget;
    if (n == "Caption") {
        w->setWindowTitle(QString::fromStdString(TFormLoader::Text(p, loader)));
    } else if (n == "ClientWidth") {
        // Each of the two client sizes changes one dimension and keeps the other, so their order
        // in the description does not matter.
        w->resize(TFormLoader::Integer(p, loader), w->height());
    } else if (n == "ClientHeight") {
        w->resize(w->width(), TFormLoader::Integer(p, loader));
    } else if (n == "Constraints.MinWidth") {
        w->setMinimumWidth(TFormLoader::Integer(p, loader));
    } else if (n == "Constraints.MaxWidth") {
        w->setMaximumWidth(TFormLoader::Integer(p, loader));
    } else if (n == "Constraints.MinHeight") {
        w->setMinimumHeight(TFormLoader::Integer(p, loader));
    } else if (n == "Constraints.MaxHeight") {
        w->setMaximumHeight(TFormLoader::Integer(p, loader));
    } else if (n == "Position") {
        const std::string& v = TFormLoader::Identifier(p, loader);
        if (v == "poDesktopCenter")
            m_position = TPosition::poDesktopCenter;
        else if (v == "poMainFormCenter")
            m_position = TPosition::poMainFormCenter;
        else if (v == "poDesigned")
            m_position = TPosition::poDesigned;
        else
            loader.Fail(p, "unknown position " + v);
    } else if (n == "BorderStyle") {
        const std::string& v = TFormLoader::Identifier(p, loader);
        if (v == "bsDialog") {
            // A fixed-size frame that can be moved, minimised and closed, without an icon.
            m_borderStyle = TBorderStyle::bsDialog;
            w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint);
        } else if (v != "bsSizeable") {
            loader.Fail(p, "unknown border style " + v);
        }
    } else if (n == "ActiveControl") {
        // The lookup waits until Apply runs the fixups, so the named control may be described
        // after this property; a component that is not a TControl fails.
        loader.Reference(p, [this, p, &loader](TComponent* component) {
            m_activeControl = dynamic_cast<TControl*>(component);
            if (!m_activeControl)
                loader.Fail(p, component->Name() + " cannot take the focus");
        });
    } else if (n == "OnCreate") {
        OnCreate = loader.Handler(p);
    } else if (n == "OnDestroy") {
        OnDestroy = loader.Handler(p);
    } else {
        TControl::SetProperty(p, loader);
    }
}

void TForm::Place()
{
    // poDesigned keeps these values unchanged.
    int left = Left();
    int top = Top();
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (m_position == TPosition::poMainFormCenter && main && main != this) {
        // Integer division truncating toward zero; nothing is moved back onto the screen.
        left = main->Left() + (main->Width() - Width()) / 2;
        top = main->Top() + (main->Height() - Height()) / 2;
    } else if (m_position != TPosition::poDesigned) {
        // This branch also handles poMainFormCenter when there is no main form or this is the main
        // form; with no screen the QRect is empty at the origin, so left becomes -Width() / 2.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect();
        left = area.x() + (area.width() - Width()) / 2;
        top = area.y() + (area.height() - Height()) / 2;
    }
    m_widget->setGeometry(left, top, Width(), Height());
}

// Prefers the active control if it is enabled; otherwise it walks the focus chain until it returns
// to the window and takes the first enabled, visible widget that accepts Tab focus; if none does,
// focus is left as it was.
static void FocusFirstControl(QWidget* window, TControl* active)
{
    if (active && active->Widget()->isEnabled()) {
        active->Widget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TForm::Show()
{
    // Placed only on the first show, so a window the user moved stays there; poMainFormCenter
    // centres again each time because the main window may have moved.
    if (!m_shownOnce || m_position == TPosition::poMainFormCenter)
        Place();
    if (m_borderStyle != TBorderStyle::bsDialog && Application && Application->HasIcon())
        m_widget->setWindowIcon(Application->Icon());
    const bool first = !m_shownOnce;
    m_shownOnce = true;
    m_widget->show();
    // Later shows keep whatever focus the window already had.
    if (first)
        FocusFirstControl(m_widget, m_activeControl);
}

void TForm::Hide()
{
    m_widget->hide();
}

int TForm::ShowModal()
{
    if (m_modalLoop || m_widget->isVisible())
        throw EInvalidOperation("Cannot make a visible window modal");
    m_modalResult = mrNone;
    // Remembered so that it can be activated again once the modal showing ends.
    QWidget* previous = QApplication::activeWindow();
    m_widget->setWindowModality(Qt::ApplicationModal);
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (main && main != this && main->Widget()->windowHandle()) {
        // winId() forces a native window, so windowHandle() is non-null before setTransientParent.
        m_widget->winId();
        m_widget->windowHandle()->setTransientParent(main->Widget()->windowHandle());
    }
    // Unlike Show, a modal showing is placed every time.
    Place();
    m_shownOnce = true;
    m_widget->show();
    m_widget->raise();
    m_widget->activateWindow();
    FocusFirstControl(m_widget, m_activeControl);

    QEventLoop loop;
    m_modalLoop = &loop;
    // exec is entered again until a result is set or the program terminates, so a loop exit that
    // did neither does not end the showing.
    while (m_modalResult == mrNone && !(Application && Application->Terminated()))
        Application->RunLoop(loop);
    m_modalLoop = nullptr;
    m_widget->hide();
    m_widget->setWindowModality(Qt::NonModal);
    if (previous && previous->isVisible())
        previous->activateWindow();
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;  // ended by the program's termination
    return m_modalResult;
}

// mrNone only stores the value; any other value also exits the nested loop, and ShowModal then
// returns it.
void TForm::SetModalResult(int Value)
{
    m_modalResult = Value;
    if (Value != mrNone && m_modalLoop)
        m_modalLoop->exit();
}

void TForm::Close()
{
    if (m_modalLoop) {
        SetModalResult(mrCancel);
    } else if (Application && Application->MainForm() == this) {
        // Terminate also exits Run's loop, which ends the program.
        m_widget->hide();
        Application->Terminate();
    } else {
        m_widget->hide();
    }
}

void TForm::CloseRequested()
{
    // Called from a Qt event handler, so any exception raised by Close is reported through
    // Dispatch.
    Dispatch([this] { Close(); });
}

void TForm::Loaded()
{
    // Fixed at the size the description left, after ClientWidth and ClientHeight were applied.
    if (m_borderStyle == TBorderStyle::bsDialog)
        m_widget->setFixedSize(m_widget->size());
    TControl::Loaded();
}

// The icon starts null, so HasIcon is false until Initialize loads MAINICON.
TApplication::TApplication() : m_icon(std::make_unique<QIcon>()) {}

TApplication::~TApplication()
{
    FreeForms();
}

void TApplication::Initialize()
{
    m_exeName = ReadExeName();
    const std::string icon = FindIconResource("MAINICON");
    if (!icon.empty()) {
        // An icon that is missing or cannot be read leaves the null icon without an error.
        const QImage image(QString::fromStdString(icon), "ICO");
        if (!image.isNull())
            *m_icon = QIcon(QPixmap::fromImage(image));
    }
}

bool TApplication::HasIcon() const
{
    return !m_icon->isNull();
}

void TApplication::AddForm(TForm* form)
{
    m_forms.push_back(form);
    // The first form added becomes the main form; CreateForm adds a form only after its Load
    // succeeded.
    if (!m_mainForm)
        m_mainForm = form;
}

void TApplication::RunLoop(QEventLoop& loop)
{
    // The loop is registered while it runs so that Terminate can exit it; nested ShowModal loops
    // stack on top of it.
    m_loops.push_back(&loop);
    loop.exec();
    m_loops.erase(std::find(m_loops.begin(), m_loops.end(), &loop));
}

void TApplication::Run()
{
    if (m_mainForm)
        m_mainForm->Show();
    QEventLoop loop;
    // The same loop is run again until Terminate; if Terminate came before Run, the main form is
    // shown but no loop runs.
    while (!m_terminated)
        RunLoop(loop);
}

void TApplication::Terminate()
{
    // The flag is set before the loops exit, so each caller sees it and does not re-enter its
    // loop.
    m_terminated = true;
    for (QEventLoop* loop : m_loops)
        loop->exit();
}

void TApplication::FreeForms()
{
    while (!m_forms.empty()) {
        TForm* form = m_forms.back();
        // The form is removed from the list before OnDestroy and delete, and an exception in
        // OnDestroy does not stop the freeing.
        m_forms.pop_back();
        if (form->OnDestroy)
            Dispatch([form] { form->OnDestroy(form); });
        // Cleared so that MainForm never returns a freed window.
        if (form == m_mainForm)
            m_mainForm = nullptr;
        delete form;
    }
}

static void Report(const char* className, const std::string& message)
{
    // Used once the program has terminated: a single line "class: message" and no box.
    std::printf("%s: %s\n", className, message.c_str());
    std::fflush(stdout);
}

void TApplication::HandleException()
{
    try {
        throw;
    } catch (const EAbort&) {
        // Silent by design: it only unwinds.
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception("Unknown exception"));
    }
}

void TApplication::ShowException(const std::exception& E)
{
    const auto* exception = dynamic_cast<const Exception*>(&E);
    const char* className = exception ? exception->ClassName() : "Exception";
    const std::string message = E.what();
    if (m_terminated) {
        Report(className, message);
        return;
    }
    std::printf("TApplication.HandleException %s\n", message.c_str());
    if (exception)
        std::printf("  Stack trace:\n%s", exception->StackTrace().c_str());
    std::fflush(stdout);
    // Any answer other than Ok ends the process at once with status 0; std::_Exit runs no
    // destructors and no exit handlers, hence the flush before it.
    if (ShowExceptionBox(m_title, ExceptionBoxText(message)) != TBoxAnswer::Ok) {
        std::fflush(stdout);
        std::_Exit(0);
    }
}

}  // namespace forms

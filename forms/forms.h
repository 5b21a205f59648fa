#pragma once
// Windows and the application object that creates, runs and frees them.
#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "loader.h"

class QEventLoop;
class QIcon;

namespace forms {

class TFormWindow;

enum class TPosition { poDesigned, poDesktopCenter, poMainFormCenter };
enum class TBorderStyle { bsSizeable, bsDialog };

constexpr int mrNone = 0;
constexpr int mrCancel = 2;

class TForm : public TControl {
public:
    TForm();
    ~TForm() override;

    std::string Caption() const;
    void Show();
    void Hide();
    // Runs a nested event loop until ModalResult is set; hides, never frees, the window.
    int ShowModal();
    // While shown modally: ends the showing with mrCancel. The main window: ends the program.
    void Close();
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int Value);
    TControl* ActiveControl() const { return m_activeControl; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

    void SetProperty(const DescProperty& property, TFormLoader& loader) override;
    void Loaded() override;

protected:
    virtual void DeclareBindings(TFormBindings& Bindings) = 0;

private:
    friend class TApplication;
    friend class TFormWindow;
    // Applies the description stored under the class name, then runs OnCreate.
    void Load();
    void Place();
    void CloseRequested();
    void Destroying();

    TPosition m_position = TPosition::poDesigned;
    TBorderStyle m_borderStyle = TBorderStyle::bsSizeable;
    TControl* m_activeControl = nullptr;
    int m_modalResult = mrNone;
    bool m_shownOnce = false;
    QEventLoop* m_modalLoop = nullptr;
    std::vector<std::unique_ptr<TComponent>> m_components;
    friend class TFormLoader;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    const std::string& Title() const { return m_title; }
    void SetTitle(const std::string& Value) { m_title = Value; }
    void Initialize();
    template <class T>
    void CreateForm(T*& Reference);
    void Run();
    void Terminate();
    bool Terminated() const { return m_terminated; }
    TForm* MainForm() const { return m_mainForm; }
    const std::string& ExeName() const { return m_exeName; }
    bool HasIcon() const;
    const QIcon& Icon() const { return *m_icon; }

    // The handling of an exception that escaped a handler (the one in flight).
    void HandleException();
    void ShowException(const std::exception& E);

    // Frees the windows, the last created first.
    void FreeForms();
    int FormCount() const { return static_cast<int>(m_forms.size()); }

private:
    friend class TForm;
    void AddForm(TForm* form);
    void RunLoop(QEventLoop& loop);

    std::string m_title;
    std::string m_exeName;
    bool m_terminated = false;
    TForm* m_mainForm = nullptr;
    std::vector<TForm*> m_forms;
    std::vector<QEventLoop*> m_loops;
    std::unique_ptr<QIcon> m_icon;
};

extern TApplication* Application;
// When true, a window class without its own description cannot be created.
extern bool RequireDerivedFormResource;

template <class T>
void TApplication::CreateForm(T*& Reference)
{
    T* form = new T;
    Reference = form;  // the global holds the window while its description is applied
    try {
        form->Load();
    } catch (...) {
        Reference = nullptr;
        delete form;
        throw;
    }
    AddForm(form);
}

}  // namespace forms

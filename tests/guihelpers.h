#pragma once

#include "testhelpers.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <chrono>
#include <utility>
#include <vector>

// Lets the toolkit handle what is pending, including idle-time work.
inline void Pump() {
    for (int i = 0; i < 3; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// A message box whose caption and message are checked; it is answered with OK.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(const wxString& message, const wxString& caption) : m_Message(message), m_Caption(caption) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage(), m_Message);
        EXPECT_EQ(dialog->GetTitle(), m_Caption);
        return wxID_OK;
    }

private:
    wxString m_Message;
    wxString m_Caption;
};

// A question whose message is checked, answered with `answer` (wxID_YES, wxID_NO,
// wxID_CANCEL).
class ExpectQuestion : public wxExpectModalBase<wxMessageDialog, ExpectQuestion> {
public:
    ExpectQuestion(const wxString& message, int answer) : m_Message(message), m_Answer(answer) {}
    // Its detail text checked too.
    ExpectQuestion(const wxString& message, int answer, const wxString& detail)
        : m_Message(message), m_Answer(answer), m_Detail(detail), m_CheckDetail(true) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage(), m_Message);
        if (m_CheckDetail) {
            EXPECT_EQ(dialog->GetExtendedMessage(), m_Detail);
        }
        return m_Answer;
    }

private:
    wxString m_Message;
    int m_Answer;
    wxString m_Detail;
    bool m_CheckDetail = false;
};

// A file dialog checked for its message, default file and style, then answered with
// `path` (OK) or, when `path` is empty, cancelled. GTK takes a set path a little later,
// so wait until the dialog reports it.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog> {
public:
    ExpectFileDialog(const wxString& message, const wxString& defaultFile, long style, const wxString& path)
        : m_Message(message), m_DefaultFile(defaultFile), m_Style(style), m_Path(path) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage(), m_Message);
        EXPECT_EQ(dialog->GetWildcard(), "Trigger file (trigger.txt)|trigger.txt");
        EXPECT_EQ(dialog->GetWindowStyle() & (wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_FILE_MUST_EXIST),
                  m_Style);
        EXPECT_EQ(dialog->GetFilename(), m_DefaultFile);
        if (m_Path.empty())
            return wxID_CANCEL;
        dialog->SetPath(m_Path);
        const auto start = std::chrono::steady_clock::now();
        while (dialog->GetPath() != m_Path && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            Pump();
        EXPECT_EQ(dialog->GetPath(), m_Path);
        return wxID_OK;
    }

private:
    wxString m_Message;
    wxString m_DefaultFile;
    long m_Style;
    wxString m_Path;
};

// Answers every message box with OK and keeps its caption and message, while it lives;
// any other dialog fails the test.
class MessageBoxRecorder : public wxModalDialogHook {
public:
    MessageBoxRecorder() { Register(); }
    ~MessageBoxRecorder() override { Unregister(); }

    std::vector<std::pair<wxString, wxString>> m_Boxes; // caption, message

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box) {
            ADD_FAILURE() << "unexpected dialog " << dialog->GetTitle().utf8_str();
            return wxID_CANCEL;
        }
        EXPECT_EQ(box->GetMessageDialogStyle() & (wxOK | wxCANCEL | wxYES_NO), wxOK);
        m_Boxes.emplace_back(box->GetTitle(), box->GetMessage());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

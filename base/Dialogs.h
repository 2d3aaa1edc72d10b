// The platform services the core reaches through small interfaces, so that the
// windows show real boxes and tests script the user's answers without blocking.
#pragma once

#include <string>
#include <vector>

// OkCancelDefaultCancel: a question about something that cannot be undone, whose
// default button (Enter) is Cancel.
enum class TButtons { Ok, OkCancel, OkCancelDefaultCancel };
enum class TModalResult { Ok, Cancel };

// Modal message boxes and the standard exception box.
class IMessageService {
  public:
    virtual ~IMessageService() = default;
    // A modal box with text, caption and buttons; returns the button pressed.
    virtual TModalResult Show(const std::string& text, const std::string& caption, TButtons buttons) = 0;
    // The platform's standard exception box for an error escaping a handler.
    virtual void ShowError(const std::string& message) = 0;
};

// The screen's mouse cursor: the wait cursor during a calculation.
class ICursor {
  public:
    virtual ~ICursor() = default;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

// Restores the cursor on every path out of a scope, faults included.
class TWaitCursor {
  public:
    explicit TWaitCursor(ICursor* cursor) : m_cursor(cursor) {
        if (m_cursor)
            m_cursor->BeginWait();
    }
    ~TWaitCursor() { Restore(); }
    void Restore() {
        if (m_cursor)
            m_cursor->EndWait();
        m_cursor = nullptr;
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

  private:
    ICursor* m_cursor;
};

// One box as it was shown, for tests and logs.
struct TShownBox {
    std::string Text;
    std::string Caption;
    TButtons Buttons = TButtons::Ok;
    bool IsError = false;  // shown in the exception box
    bool operator==(const TShownBox&) const = default;
};

// A message service that shows nothing: it records every box and answers OK, as the
// calculations of a map or of the valve events need (no box of theirs asks a question).
class TCollectedMessages : public IMessageService {
  public:
    std::vector<TShownBox> Shown;

    TModalResult Show(const std::string& text, const std::string& caption, TButtons buttons) override {
        Shown.push_back({text, caption, buttons, false});
        return TModalResult::Ok;
    }
    void ShowError(const std::string& message) override {
        Shown.push_back({message, "", TButtons::Ok, true});
    }
};

// The application the charts draw in when the program has none of its own (the command
// line's --plot): offscreen, numbers with '.', and without Qt's note that XDG_RUNTIME_DIR
// is not set, which tells a program that opens no window nothing it can act on.
#pragma once

#include <QString>
#include <memory>

class QApplication;

// True for Qt's warning that XDG_RUNTIME_DIR is not set and a folder was chosen for it.
bool IsRuntimeDirNote(const QString& message);

// While one lives, that warning is dropped; every other message goes on to the handler
// installed before it, which it puts back when it ends.
class TRuntimeDirNoteFilter {
  public:
    TRuntimeDirNoteFilter();
    ~TRuntimeDirNoteFilter();
    TRuntimeDirNoteFilter(const TRuntimeDirNoteFilter&) = delete;
    TRuntimeDirNoteFilter& operator=(const TRuntimeDirNoteFilter&) = delete;
};

// An application for drawing charts, made only when there is none; the filter lasts as
// long as the application it made.
class TDrawingApplication {
  public:
    TDrawingApplication();
    ~TDrawingApplication();
    TDrawingApplication(const TDrawingApplication&) = delete;
    TDrawingApplication& operator=(const TDrawingApplication&) = delete;

  private:
    std::unique_ptr<TRuntimeDirNoteFilter> m_filter;  // made first, ends last
    std::unique_ptr<QApplication> m_app;
};

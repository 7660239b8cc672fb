#pragma once

#include "FileDecoding.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The file named at startup, read as Unicode (UTF-8, or UTF-16 by its mark)
// on a thread of its own while Qt starts and the window is built, so that
// they overlap. The window takes the text once it shows (ReadTextFile). It
// may start before the application exists: nothing on its way depends on
// the process's locale.
class FileReadAhead
{
public:
    // Starts reading the file at path into `text`, made by NewText of the
    // area that is to take it. The files and the memory are used on the
    // reading thread.
    FileReadAhead(TextFiles &files, const Memory &memory, const QString &path,
                  std::unique_ptr<TextArea::TextSink> text);
    // Waits for the read to end.
    ~FileReadAhead();
    FileReadAhead(const FileReadAhead &) = delete;
    FileReadAhead &operator=(const FileReadAhead &) = delete;

    const QString &path() const { return m_path; }

    // Waits for the read to end, handing how far it has come to `progress`
    // on the calling thread meanwhile. Then hands over the text, or nothing
    // when the file is not valid Unicode; what the read threw is thrown
    // here. Once only. What `progress` throws (the user cancelled) stops the
    // read at its next piece, and passes on.
    std::unique_ptr<TextArea::TextSink> take(const ReadProgress &progress);
    // The encoding of the text that take handed over.
    FileEncoding encoding() const { return *m_encoding; }
    // The file as it was read; known once take has handed over the text.
    const FileStamp &stamp() const { return m_stamp; }

private:
    void read(TextFiles &files, const Memory &memory);

    const QString m_path;
    std::unique_ptr<TextArea::TextSink> m_text;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_done = 0;
    qint64 m_size = -1;
    bool m_finished = false;
    std::optional<FileEncoding> m_encoding;
    FileStamp m_stamp;
    bool m_cancelled = false;
    std::exception_ptr m_error;
    // Last, so that it starts once everything it uses is made.
    std::thread m_thread;
};

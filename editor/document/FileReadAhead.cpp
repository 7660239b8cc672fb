#include "FileReadAhead.h"

#include "platform/PlatformError.h"

#include <chrono>

FileReadAhead::FileReadAhead(TextFiles &files, const Memory &memory, const QString &path,
                             std::unique_ptr<TextArea::TextSink> text)
    : m_path(path)
    , m_text(std::move(text))
    , m_thread([this, &files, &memory] { read(files, memory); })
{
}

FileReadAhead::~FileReadAhead()
{
    m_thread.join();
}

void FileReadAhead::read(TextFiles &files, const Memory &memory)
{
    std::optional<FileEncoding> encoding;
    FileStamp stamp;
    std::exception_ptr error;
    try {
        encoding = DecodeFile(files, memory, m_path, FileEncoding::Utf8, *m_text, [this](qint64 done, qint64 size) {
            const std::lock_guard lock(m_mutex);
            if (m_cancelled)
                ThrowDialogCancelled();
            m_done = done;
            m_size = size;
            m_changed.notify_one();
        }, &stamp);
    } catch (...) {
        error = std::current_exception();
    }
    const std::lock_guard lock(m_mutex);
    // A cancelled read's text is nobody's: its memory goes at once.
    if (m_cancelled)
        m_text.reset();
    m_encoding = encoding;
    m_stamp = stamp;
    m_error = error;
    m_finished = true;
    m_changed.notify_one();
}

std::unique_ptr<TextArea::TextSink> FileReadAhead::take(const ReadProgress &progress)
{
    std::unique_lock lock(m_mutex);
    for (qint64 shown = 0; !m_finished;) {
        // Shown for every piece read, and now and then while none comes, so
        // that the windows repaint and a cancel is taken meanwhile.
        if (m_done == shown && m_changed.wait_for(lock, std::chrono::milliseconds(40)) == std::cv_status::no_timeout)
            continue;
        shown = m_done;
        const qint64 size = m_size;
        // Showing progress may take events, which must not hold up the read.
        lock.unlock();
        try {
            progress(shown, size);
        } catch (...) {
            lock.lock();
            m_cancelled = true;
            throw;
        }
        lock.lock();
    }
    if (m_error)
        std::rethrow_exception(m_error);
    std::unique_ptr<TextArea::TextSink> text = std::move(m_text);
    if (!m_encoding)
        text.reset();
    return text;
}

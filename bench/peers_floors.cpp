// What this machine needs at least to open a file, whatever the editor: the
// floors printed beside the peer table by peers_table.sh.
//
//   peers_floors FILE [RUNS]
//
// decode: the file's bytes, already in memory, decoded from UTF-8 to UTF-16 a
// megabyte at a time into one warm buffer, so neither reading nor fresh pages
// are counted. fresh: touching as many new anonymous pages as the file has
// bytes (mmap + memset), in small pages and in huge pages where Linux gives
// them. Each figure is the median of RUNS (default 3), after one round left
// out: the first round of a process runs several times slower than the later
// ones, and a floor is what the machine can do at best. One line of key=value.
// Reading the file from the page cache is timed by the script itself (cat).
#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

double elapsedMs(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double touchFreshPages(size_t bytes, bool hugePages)
{
    void *block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        std::perror("mmap");
        std::exit(1);
    }
    if (hugePages)
        madvise(block, bytes, MADV_HUGEPAGE);
    const double ms = elapsedMs([&] { std::memset(block, 1, bytes); });
    munmap(block, bytes);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: peers_floors FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    constexpr qsizetype kChunk = 1 << 20;
    std::vector<QChar> text(kChunk);

    std::vector<double> decode, fresh, freshHuge;
    for (int run = 0; run <= runs; ++run) {
        decode.push_back(elapsedMs([&] {
            QStringDecoder decoder(QStringConverter::Utf8);
            for (qsizetype at = 0; at < bytes.size(); at += kChunk)
                decoder.appendToBuffer(text.data(), QByteArrayView(bytes).sliced(at, std::min(kChunk, bytes.size() - at)));
        }));
        fresh.push_back(touchFreshPages(size_t(bytes.size()), false));
        freshHuge.push_back(touchFreshPages(size_t(bytes.size()), true));
    }
    for (auto *figures : {&decode, &fresh, &freshHuge})
        figures->erase(figures->begin());
    std::printf("bytes=%lld decode_ms=%.1f fresh_ms=%.1f fresh_huge_ms=%.1f\n", qlonglong(bytes.size()), median(decode),
                median(fresh), median(freshHuge));
    return 0;
}

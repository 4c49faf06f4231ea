// Runs a fuzz entry point without libFuzzer, so the ordinary build keeps the
// decoders honest: every seed file, every prefix of it, single-byte
// corruptions of it, and a fixed number of pseudo-random buffers (same seed
// every run, so a failure repeats). Sanitizer builds catch what a plain
// build would only crash on.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional, as with libFuzzer: an entry point may prepare its environment.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

void Run(const std::vector<uint8_t>& in) { LLVMFuzzerTestOneInput(in.data(), in.size()); }

void Exercise(const std::vector<uint8_t>& seed, std::mt19937& rng)
{
    Run(seed);
    const size_t prefixes = std::min<size_t>(seed.size(), 2048);
    for (size_t n = 0; n < prefixes; ++n)
        Run(std::vector<uint8_t>(seed.begin(), seed.begin() + n));
    for (int i = 0; i < 200 && !seed.empty(); ++i) {
        std::vector<uint8_t> m = seed;
        m[rng() % m.size()] = static_cast<uint8_t>(rng());
        Run(m);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::mt19937 rng(20261214);
    int seeds = 0;
    for (int a = 1; a < argc; ++a) {
        QStringList files;
        const QFileInfo info(QString::fromLocal8Bit(argv[a]));
        if (info.isDir()) {
            QDirIterator it(info.filePath(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        } else if (info.isFile()) {
            files << info.filePath();
        }
        files.sort();
        for (const QString& f : files) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.read(1 << 20);
            Exercise(std::vector<uint8_t>(bytes.begin(), bytes.end()), rng);
            ++seeds;
        }
    }
    const int randoms = qEnvironmentVariableIntValue("HALVEX_FUZZ_REPLAY_RANDOM") > 0
                            ? qEnvironmentVariableIntValue("HALVEX_FUZZ_REPLAY_RANDOM")
                            : 20000;
    for (int i = 0; i < randoms; ++i) {
        std::vector<uint8_t> buf(rng() % 300);
        for (auto& b : buf)
            b = static_cast<uint8_t>(rng());
        // Many decoders only go deep behind a plausible first byte.
        if (!buf.empty() && (i & 1))
            buf[0] = 0x30;
        Run(buf);
    }
    std::printf("replayed %d seed files and %d random inputs\n", seeds, randoms);
    return 0;
}

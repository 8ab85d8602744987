// A fake of the outside programs (CAD, digitiser, shot drawing, the
// building-model link and the by-part quantity output) that the tests start:
// it records its arguments, one per line in UTF-8, into the file named by
// TEV_FAKE_PROGRAM_LOG, followed by "<name>=<value>" when
// TEV_FAKE_PROGRAM_ENV names a variable that is set; when
// TEV_FAKE_PROGRAM_COPY names "source|target" pairs separated by ';', copies
// each source file to its target (the exchange files a real program would
// write); it ends with the exit code TEV_FAKE_PROGRAM_EXIT (0 without it).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (const char* log = std::getenv("TEV_FAKE_PROGRAM_LOG")) {
        std::ofstream out(log, std::ios::binary | std::ios::trunc);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
        if (const char* name = std::getenv("TEV_FAKE_PROGRAM_ENV"))
            if (const char* value = std::getenv(name))
                out << name << '=' << value << '\n';
    }
    if (const char* copy = std::getenv("TEV_FAKE_PROGRAM_COPY")) {
        std::stringstream pairs(copy);
        std::string pair;
        while (std::getline(pairs, pair, ';')) {
            const auto bar = pair.find('|');
            if (bar == std::string::npos)
                continue;
            std::ifstream in(pair.substr(0, bar), std::ios::binary);
            std::ofstream out(pair.substr(bar + 1), std::ios::binary | std::ios::trunc);
            out << in.rdbuf();
        }
    }
    const char* exitCode = std::getenv("TEV_FAKE_PROGRAM_EXIT");
    return exitCode ? std::atoi(exitCode) : 0;
}

// tev_jetcopy: copies a Jet database into a new SQLite database
// (platform/jet/program/jet_copy.h).
//   tev_jetcopy <Jet file> <new SQLite file>
#include "platform/jet/program/jet_copy.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return platform::jet::kJetCopyUsage;
    return platform::jet::CopyJetFileToSqlite(argv[1], argv[2]);
}

#pragma once
// The FDD save-format source of an import of version 3.2, 3.5 or 4.0: the
// volumes `<base>.001…` (`.101`, `.201`, `.301` by kind) joined into one
// archive in a private work folder, unpacked there, the member checked (an
// ".MDF" of the version's name prefix, a data file of this system's format)
// and named `WK<db>.MDF`/`.LDF`. The folder and everything in it are removed
// when the source is released, whatever happened; a refusal leaves nothing.
#include <QString>
#include <memory>

namespace modVer3Conv {

// The first volume's extension of a kind ("001", "101", "201", "301") and
// its series pattern ("000", "100", "200", "300").
QString firstVolumeExtension(int kind);
QString seriesPattern(int kind);

// The refusal of a name of the wrong version: "この物件は Ver.3.2 形式の
// データではありません。" (a 3.2 name must not begin with K30_, K35_, K40_,
// K50_, Q35_, Q40_, Q50_, T30_ or T40_), "この物件は Ver.3.5 …" (must begin
// with Q35_), "この物件は Ver.4 …" (Q40_); empty when the name fits.
QString PrefixRefusal(const QString& db, int versionCode);

class FddSource {
public:
    FddSource(const FddSource&) = delete;
    FddSource& operator=(const FddSource&) = delete;
    ~FddSource();  // removes the work folder

    const QString& database() const { return db_; }       // <db>, as the archive names it
    const QString& dataFile() const { return mdf_; }      // <folder>/WK<db>.MDF
    const QString& folder() const { return folder_; }

    struct Taken {
        std::unique_ptr<FddSource> source;  // null on a refusal
        QString refusal;                    // the message, as shown
    };
    // Steps 3 to 10 of the choice for the chosen file `firstVolume`, work
    // folder inside `localTemp`. A refusal is shown (platform::msgBox) and
    // returned. `quiet`: nothing shown (the fuzz target).
    static Taken Take(const QString& firstVolume, int versionCode, int kind, const QString& localTemp, bool quiet = false);

private:
    FddSource() = default;
    QString folder_, db_, mdf_;
};

} // namespace modVer3Conv

// The export run on both backends: the summary levels of the summary's
// worked example written as the standard text file and compared byte for
// byte with lines worked out by hand; the levels of other heads; the file
// kept whole when the writing fails; a too-wide value refused before any
// byte is written.
#include "export/kaisou.h"
#include "export/text_file.h"
#include "export_fixture.h"
#include "summaries/summary_step.h"

#include <QFileDevice>

namespace export_run_test {

using namespace exporttest;
using modOutTrv::Currency;
using platform::cp932::encode;

namespace {

QByteArray sp(int n)
{
    return QByteArray(n, ' ');
}
QByteArray sj(const char* s)
{
    return encode(QString::fromUtf8(s));
}

class ExportRun : public ExportDb {
protected:
    // The summary's worked example: layout 1 (種目, 科目, 集計), outline 3
    // 01 / 20 / 1, one finish on two floors; after the summary step 科目鑑
    // holds the heads 001, 001/020 and 001/020/001, named here.
    void workedExample()
    {
        db->execute(QStringLiteral("DELETE FROM オプションＶ４"));
        db->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素1, "
                                   "V4_Opt_科目別集計要素2, V4_Opt_科目別集計要素3) VALUES (1, 1, '1', '3', '5')"));
        int seq = 0;
        for (const auto& [level, code] : {std::pair{1, "01"}, {2, "20"}, {3, "1"}})
            db->execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ%1, 内外集計, 仕上区分集計) VALUES (?, ?, 0, 0)").arg(level),
                        {Value(++seq), Value(code)});
        int key = 0;
        for (const char* c : {"1", "2", "3"})
            db->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 2)"), {Value(++key), Value(c)});
        db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, SEQNO, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                   "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 振替科目, 仕上名称ｺｰﾄﾞ科目, 集計ｺｰﾄﾞ, 変換係数, 単位, 仕上名称, 場所名称) "
                                   "VALUES (1, 1, 1, '010', '1', '010', '1', '', ' 20', '1', '', '1', 'ビニル床シート', '床')"));
        for (const char* kai : {"1", "2"})
            db->execute(QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) "
                                       "VALUES (0, 11, ?, '', '0001', 1)"),
                        {Value(kai)});
        db->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                   "仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１, キー２) VALUES (0, 1, 11, '1', '', '0001', '010', '1', 1.125, 1, 1), "
                                   "(0, 2, 11, '2', '', '0001', '010', '1', 2.125, 2, 1)"));
        summaries::SummaryRequest req;
        req.names = {db.get(), db.get(), db.get()};
        req.showErrors = false;
        const summaries::StepResult r = summaries::RunSummaryStep(*db, req);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        ASSERT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 科目鑑")).toInt(), 3);
        for (const auto& [level, name] : {std::pair{1, "内装工事"}, {2, "床仕上"}, {3, "床"}})
            db->execute(QStringLiteral("UPDATE 科目鑑 SET 集計名称 = ? WHERE 階層ｺｰﾄﾞ = ?"), {Value(name), Value(level)});
    }

    modOutTrv::TrvOutArgs args(int version, const QString& file)
    {
        modOutTrv::TrvOutArgs a;
        a.projectDb = QStringLiteral("Q80_テスト");
        a.outputPath = file;
        a.version = version;
        return a;
    }
    int run(int version, const QString& file, modOutTrv::OutputFiles* files = nullptr)
    {
        modOutTrv::RunParts parts;
        parts.files = files;
        return modOutTrv::TrvOut_Main(args(version, file), {}, env(), parts);
    }
    QStringList boxes() const
    {
        QStringList t;
        for (const auto& c : messages->calls())
            t << c.text;
        return t;
    }
};

// One Ver.2 summary line: position, parent key and order, child marks,
// part name and the codes of the head.
QByteArray ver2Level(const char* pos, int childLevel, const char* childKind, const char* name, const char* shumoku,
                     const char* kamoku, const char* shukei)
{
    QByteArray l;
    l += pos;                                  // 階層コード１, 第１階層１ … 第８階層１ (1 + 24 bytes)
    l += "001";                                // 出力順: first under its parent
    l += "S";                                  // データ種別
    l += QByteArray::number(childLevel);       // 下階層区分
    l += childKind;                            // 下階層データ種別 (X 1)
    l += "M";                                  // レコード属性
    l += sp(2);                                // 改頁属性, 番無属性
    l += "00";                                 // 明細タイプ 0 (an S line), 番号コード 0
    l += sj(name) + sp(24 - int(sj(name).size())); // 部位名 (X 24)
    l += sp(40) + sp(40);                      // 名称上/下, 摘要上/下: Null
    QByteArray group;
    group += " 0000001.000";                   // 数量 1
    group += sj("式") + sp(2);                 // 単位 (X 4)
    group += " 0000000000";                    // 単価 0
    group += " 000000000000";                  // 金額 0
    group += "0";                              // 小数表現 0
    group += "01";                             // 単位コード 1
    group += sp(14) + "0" + sp(10);            // 単種目 … 掲載頁 empty, 採用単区分 0
    l += group + group + group;
    l += sp(40);                               // 備考上/下
    l += sp(12) + sj("計") + sp(10);           // 計表現前: twelve blanks and 計 (X 24)
    l += sp(20);                               // 計表現後: Null
    l += "00";                                 // 従属行数
    l += " 000000.000";                        // 別紙分母
    l += shumoku;                              // 種目コード (X 2)
    l += kamoku;                               // 科目コード (X 3)
    l += sp(9);                                // 部位, 材料, 摘要コード
    l += shukei;                               // 集計コード (X 3)
    l += sp(1 + 6 + 12);                       // 内外区分, リストコード, Ｕコード１ … ３
    l += "00";                                 // 均等割, 別紙分母小数
    l += sp(20) + "0";                         // the Ver.2 tail
    return l;
}

} // namespace

// The three heads become three lines at levels 1, 2 and 3, each first under
// its parent: (1; 1), (2; 1, 1), (3; 1, 1, 1); the first two carry the
// level of their children and "S". The codes come from the elements 1
// (種目), 3 (科目) and 5 (集計) of layout 1: 種目 "001" keeps its last two
// digits "01", 科目 "000"/"020" stays whole, 集計 "000"/"001" keeps "00"/"01".
TEST_P(ExportRun, TheWorkedExampleAsLevelsOnlyIsWrittenByteForByte)
{
    workedExample();
    const QString file = output();
    ASSERT_EQ(run(2, file), modOutTrv::RunDone) << boxes().join(u'|').toStdString();
    const QList<QByteArray> l = lines(read(file));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], modOutTrv::TxtRec_Heading(2, Value(u"テスト")));
    EXPECT_EQ(l[1], ver2Level("1001000000000000000000000", 2, "S", "内装工事", "01", "000", "00 "));
    EXPECT_EQ(l[2], ver2Level("2001001000000000000000000", 3, "S", "床仕上", "01", "020", "00 "));
    EXPECT_EQ(l[3], ver2Level("3001001001000000000000000", 0, " ", "床", "01", "020", "01 "));
    for (const QByteArray& x : l)
        EXPECT_EQ(x.size(), 500);

    // Ver.7: the same lines in their layout.
    const QString file7 = output(QStringLiteral("XJSTDW7.TXT"));
    ASSERT_EQ(run(7, file7), modOutTrv::RunDone);
    const QList<QByteArray> l7 = lines(read(file7));
    ASSERT_EQ(l7.size(), 4);
    const QByteArray& third = l7[3];
    EXPECT_EQ(third.size(), 2816);
    EXPECT_EQ(third.left(66), "03" + QByteArray("000100010001") + QByteArray(36, '0') + QByteArray(16, '0'));
    EXPECT_EQ(third.mid(66, 9), "0001S00 M");
    EXPECT_EQ(third.mid(79, 32), sj("床") + sp(30));
    EXPECT_EQ(third.mid(239, 48), " 0000001.0000" + sj("式") + sp(2) + " 000000000000.0" + " 000000000000" + "0" + "01");
    EXPECT_EQ(third.mid(501, 32), sp(12) + sj("計") + sp(18));
    EXPECT_EQ(third.mid(578, 18), "01" + QByteArray("0020") + sp(9) + "01 ");
    EXPECT_EQ(third.mid(2810, 6), " 00000");

    // The statement stays in 内訳明細 of the work database, the run-only
    // marks at 0.
    auto work = Connection::open(app::JetSettings(env().workFile));
    EXPECT_EQ(work->scalar(QStringLiteral("SELECT COUNT(*) FROM 内訳明細 WHERE 人工数量１ = 0 AND 業者コード１ = 0")).toInt(), 3);
}

TEST_P(ExportRun, NoHeadsGiveTheRepeatResult)
{
    const QString file = output();
    EXPECT_EQ(run(2, file), modOutTrv::RunNoLevels);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("科目鑑にデータがありません")});
    EXPECT_FALSE(QFile::exists(file));
}

// Heads whose level rules the builder applies: the level from 階層ｺｰﾄﾞ or
// the codes used, a head of no codes at the top, a missing parent marking
// the line added last, two heads of one key both listed once.
TEST_P(ExportRun, TheLevelBuilderNumbersEveryHead)
{
    modOutTrv::TrvRunState st;
    st.yosoPos1 = 1;
    st.yosoPos3 = 2;
    st.yosoPos5 = 3;
    auto head = [](int kaisou, std::array<const char*, 3> c) {
        modOutTrv::KagamiHead h;
        h.kaisouCode = Value(kaisou);
        for (int i = 0; i < 6; ++i)
            h.codes[size_t(i)] = i < 3 ? QString::fromUtf8(c[size_t(i)]) : QStringLiteral("000");
        return h;
    };
    st.kagami = {head(1, {"001", "000", "000"}), head(2, {"001", "020", "000"}), head(3, {"001", "020", "001"}),
                 head(3, {"001", "020", "001"}), head(0, {"000", "000", "000"}), head(3, {"002", "030", "001"})};
    ASSERT_TRUE(modOutTrv::Kaisou_Make(st, 2));
    QStringList got;
    for (const modOutTrv::MeisaiRow& r : st.meisai.rows()) {
        QStringList p{QString::number(*r.kaisou1)};
        for (int k = 0; k < *r.kaisou1; ++k)
            p << QString::number(*r.pos[size_t(k)]);
        got << p.join(u',') + u'|' + QString::number(*r.childLevel) + r.childKind + u'|' + r.shumokuCode + r.kamokuCode
                   + r.shukeiCode;
    }
    EXPECT_EQ(got, (QStringList{QStringLiteral("1,1|2S|0100000"), QStringLiteral("2,1,1|3S|0102000"),
                                QStringLiteral("3,1,1,1|0|0102001"), QStringLiteral("3,1,1,2|0|0102001"),
                                QStringLiteral("1,2|3S|0000000"), QStringLiteral("3,2,0,1|0|0203001")}));
    // The first head of a key keeps it.
    EXPECT_EQ(st.headList.value(QStringLiteral("001020001000000000")), 2);
}

TEST_P(ExportRun, PortionHeadsHangUnderTheirParents)
{
    modOutTrv::TrvRunState st;
    st.outKind = modOutTrv::ByPortion;
    auto head = [](const char* k, const char* s, const char* b1, const char* b2, const char* sk) {
        modOutTrv::KagamiHead h;
        h.kubun = QString::fromUtf8(k);
        h.shumoku = QString::fromUtf8(s);
        h.bubun1 = QString::fromUtf8(b1);
        h.bubun2 = QString::fromUtf8(b2);
        h.shukei = QString::fromUtf8(sk);
        return h;
    };
    st.kagami = {head("0", "01", "000", "000", "000"), head("1", "01", "A01", "000", "000"), head("1", "01", "000", "S01", "000"),
                 head("1", "01", "A01", "S01", "000"), head("1", "01", "A01", "S01", "001")};
    ASSERT_TRUE(modOutTrv::Kaisou_Make(st, 7));
    ASSERT_EQ(st.meisai.size(), 4); // the head without 部分1 has no line
    EXPECT_EQ(*st.meisai.row(3).kaisou1, 4);
    EXPECT_EQ(st.headList2.value(QStringLiteral("A01S01001")), 3);
    // A portion head whose parent is missing fails the build.
    st = modOutTrv::TrvRunState{};
    st.outKind = modOutTrv::ByPortion;
    st.kagami = {head("1", "01", "A01", "S01", "000")};
    EXPECT_FALSE(modOutTrv::Kaisou_Make(st, 7));
}

// The code-scheme edition converts the summary codes of the heads.
TEST_P(ExportRun, TheCodeSchemeEditionConvertsTheHeadsCodes)
{
    modOutTrv::TrvRunState st;
    st.env.edition = modOutTrv::kCodeSchemeEdition;
    st.env.settingsIni = env().settingsIni;
    root.write(QStringLiteral("TEV8/QZ/SYSTEM/TEVQZ8.ini"), encode(QStringLiteral("[XJ出力集計ｺｰﾄﾞ]\r\n01=777\r\n")));
    st.yosoPos1 = 1;
    st.yosoPos3 = 2;
    st.yosoPos5 = 3;
    modOutTrv::KagamiHead h;
    h.kaisouCode = Value(3);
    h.codes = {QStringLiteral("001"), QStringLiteral("020"), QStringLiteral("001"), QStringLiteral("000"), QStringLiteral("000"),
               QStringLiteral("000")};
    modOutTrv::KagamiHead h2 = h;
    h2.codes[2] = QStringLiteral("005");
    st.kagami = {h, h2};
    ASSERT_TRUE(modOutTrv::Kaisou_Make(st, 7));
    EXPECT_EQ(st.meisai.row(0).kamokuCode, QStringLiteral("777"));
    EXPECT_EQ(st.meisai.row(0).shukeiCode, QStringLiteral("000"));
    EXPECT_EQ(st.meisai.row(1).kamokuCode, QStringLiteral("05")); // no key "05": the code itself
}

// A device that fails after its first kilobyte.
class FailingFile : public QFile {
public:
    using QFile::QFile;

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        if (written_ + len > 1024) {
            setErrorString(QStringLiteral("no space left"));
            return -1;
        }
        written_ += len;
        return QFile::writeData(data, len);
    }

private:
    qint64 written_ = 0;
};

struct FailingFiles : modOutTrv::OutputFiles {
    std::unique_ptr<QFileDevice> create(const QString& path) override { return std::make_unique<FailingFile>(path); }
};

TEST_P(ExportRun, AFailedWriteKeepsTheOldFileAndLeavesNoWorkFile)
{
    workedExample();
    const QString file = output();
    root.write(QStringLiteral("TEV8/XJSTDW2.TXT"), "old file");
    FailingFiles failing;
    EXPECT_EQ(run(2, file, &failing), modOutTrv::RunFailed);
    EXPECT_EQ(read(file), "old file");
    EXPECT_EQ(outputFolder(), QStringList{QStringLiteral("XJSTDW2.TXT")});
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("TRELVAN標準TXT出力に失敗しました。")});
}

TEST_P(ExportRun, AValueTooWideIsRefusedBeforeAnyByteIsWritten)
{
    modOutTrv::TrvRunState st;
    st.cnWork = modOutTrv::OpenWorkDatabase(templateFile, env().workFile);
    modOutTrv::MeisaiRow r;
    r.kaisou1 = 1;
    r.pos[0] = 1;
    r.kaisou2 = 1;
    r.order = 1;
    r.dataKind = QStringLiteral("M");
    r.buiName = QStringLiteral("大きな数");
    r.q[0].suryo = Currency::fromDouble(12345678);
    st.meisai.add(r);
    r.order = 2;
    r.pos[0] = 2;
    r.q[0].suryo = Currency::fromDouble(1);
    r.kintou.reset();
    st.meisai.add(r);
    st.meisai.store(*st.cnWork);
    const QString file = output();
    root.write(QStringLiteral("TEV8/XJSTDW2.TXT"), "old file");
    const modOutTrv::WriteResult w = modOutTrv::TxtFile_Write(st, file, 2);
    EXPECT_EQ(w.outcome, modOutTrv::WriteOutcome::Refused);
    EXPECT_EQ(w.message, QStringLiteral("｢大きな数｣の数量１が出力できる桁数を超えています。"));
    EXPECT_EQ(read(file), "old file");
    EXPECT_EQ(outputFolder(), QStringList{QStringLiteral("XJSTDW2.TXT")});
    // In Ver.3-6 the same value does not fit either; fixed, the file is
    // written and a Null 均等割 is stored as 0.
    st.cnWork->execute(QStringLiteral("UPDATE 内訳明細 SET 数量１ = 1"));
    EXPECT_EQ(modOutTrv::TxtFile_Write(st, file, 3).outcome, modOutTrv::WriteOutcome::Written);
    EXPECT_EQ(read(file).size(), 3 * 592);
    EXPECT_EQ(st.cnWork->scalar(QStringLiteral("SELECT COUNT(*) FROM 内訳明細 WHERE 均等割 = 0")).toInt(), 2);
}

// The run writes the file from its statement in memory once the table holds
// it: the bytes are those of the file written from the table read back, for
// lines added out of the file's order, a Null parent key (first, as the
// index reads it), two lines of one key (in the order added), a Null 均等割,
// an empty and a Null text; in every version, the code-scheme edition's
// Ver.7 too.
TEST_P(ExportRun, TheFileFromTheLinesInMemoryIsTheFileOfTheStoredTable)
{
    modOutTrv::TrvRunState st;
    st.cnWork = modOutTrv::OpenWorkDatabase(templateFile, env().workFile);
    st.kojiName = Value(u"順序");
    auto add = [&](int level, int parent, int order, const char* name) {
        modOutTrv::MeisaiRow r;
        r.kaisou1 = level;
        r.pos[0] = level == 1 ? order : parent;
        r.pos[1] = level == 2 ? order : 0;
        r.kaisou2 = level;
        r.parent[0] = level == 2 ? parent : 0;
        r.order = order;
        r.dataKind = level == 1 ? QStringLiteral("S") : QStringLiteral("M");
        r.nameLower = QString::fromUtf8(name);
        r.shukeiCode = QStringLiteral("001");
        r.kamokuCode = QStringLiteral("010");
        r.q[0].suryo = Currency::fromDouble(order * 1.5);
        st.meisai.add(r);
    };
    add(2, 1, 2, "二番");
    add(1, 0, 1, "頭");
    add(2, 1, 1, "一番");
    add(2, 1, 3, "番なし");
    add(2, 1, 2, "二番の二");
    st.meisai.row(3).parent[1].reset(); // 第２階層２, not written in any version
    st.meisai.row(0).kintou.reset();
    st.meisai.row(2).tekiyoUpper = QStringLiteral("");
    st.meisai.store(*st.cnWork);
    QStringList order;
    for (const modOutTrv::MeisaiRow* r : modOutTrv::fileOrder(st.meisai))
        order << r->nameLower;
    EXPECT_EQ(order, (QStringList{QStringLiteral("頭"), QStringLiteral("番なし"), QStringLiteral("一番"), QStringLiteral("二番"),
                                  QStringLiteral("二番の二")}));
    for (const auto& [version, edition] : {std::pair{2, 0}, {3, 0}, {7, 0}, {7, modOutTrv::kCodeSchemeEdition}}) {
        st.env.edition = edition;
        const QString fromMemory = output(QStringLiteral("memory.txt")), fromTable = output(QStringLiteral("table.txt"));
        ASSERT_EQ(modOutTrv::TxtFile_WriteStatement(st, fromMemory, version).outcome, modOutTrv::WriteOutcome::Written);
        ASSERT_EQ(modOutTrv::TxtFile_Write(st, fromTable, version).outcome, modOutTrv::WriteOutcome::Written);
        const QByteArray bytes = read(fromMemory);
        EXPECT_EQ(bytes.size(), 6 * (version == 7 ? 2818 : version == 3 ? 592 : 502));
        EXPECT_TRUE(bytes == read(fromTable)) << version << "/" << edition;
    }
}

TEV_DB_TEST_SUITE(ExportRun);

} // namespace export_run_test

#include "export/by_room/older_layer.h"

#include "app/code_names.h"
#include "app/options.h"
#include "app/project_options.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/transaction.h"
#include "platform/error.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace makeOtherLayerData {

namespace {

using platform::Value;
using platform::db::Connection;

constexpr int kLayerKeys = 8;
constexpr int kLayerTypes = 8;

// The whole number a text begins with (blanks before it skipped), 0 when
// it begins with none.
int olderLayerNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    long long n = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        n = std::min<long long>(n * 10 + (t[i].unicode() - u'0'), 1LL << 31);
    return int(negative ? -n : n);
}

// One column of a selection: its alias, the qualified column (empty for
// the constant column, whose key is 0), whether it is selected and
// whether the selection is ordered by it.
struct LayerColumn {
    const char* alias;
    QString column;
    bool on;
    bool sorted = true;
};

// The entry kinds: 1 exterior finish, 2 interior finish, 3 type finish,
// 4 fitting body, 5 fitting surroundings, 6 timber.
enum EntryKind { ExteriorFinish = 1, InteriorFinish, TypeFinish, FittingBody, FittingItem, Timber };

struct MajorPart {
    int code = 0;
    double low1 = 0, high1 = 0, low2 = 0, high2 = 0;
};

class LayerBuild {
public:
    LayerBuild(Connection& work, const OutFlags& flags) : work_(work), f_(flags) {}

    int run()
    {
        options_ = app::ReadProjectOptions(work_);
        loadMajorParts();
        typeCoexist_ = app::Get_OptV5Value(work_, QStringLiteral("TYPE_COEXIST")) != 0;
        finishes(true);
        finishes(false);
        fittings(QStringLiteral("C_建具拾"), FittingBody);
        fittings(QStringLiteral("C_建具廻"), FittingItem);
        timber();
        for (auto& g : groups_)
            LayerSort(g.entries);
        int seq = 0;
        platform::db::inLockedTransaction(work_, QStringLiteral("その他ワーク"), [&] {
            work_.execute(QStringLiteral("DELETE FROM その他ワーク"));
            for (int type = 1; type <= kLayerTypes; ++type)
                write(type, seq);
        });
        return seq;
    }

private:
    struct Group {
        std::vector<LayerEntryRec> entries;
        int floorPosition = -1;
    };

    void loadMajorParts()
    {
        auto rs = work_.query(QStringLiteral("SELECT 大部位ｺｰﾄﾞ, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限, 小部位ｺｰﾄﾞ範囲2下限, "
                                             "小部位ｺｰﾄﾞ範囲2上限 FROM 大小部位定義 ORDER BY ｷｰ"));
        for (; !rs->eof(); rs->moveNext()) {
            MajorPart p;
            p.code = olderLayerNumber(rs->value(0).toDisplayText());
            p.low1 = olderLayerNumber(rs->value(1).toDisplayText());
            p.high1 = olderLayerNumber(rs->value(2).toDisplayText());
            p.low2 = olderLayerNumber(rs->value(3).toDisplayText());
            p.high2 = olderLayerNumber(rs->value(4).toDisplayText());
            parts_.push_back(p);
        }
    }
    int majorPartOf(const QString& partCode) const
    {
        const int n = olderLayerNumber(partCode);
        for (const MajorPart& p : parts_)
            if ((n >= p.low1 && n <= p.high1) || (n >= p.low2 && n <= p.high2))
                return p.code;
        return 0;
    }

    // Runs one selection and adds an entry per row.
    void select(const std::vector<LayerColumn>& cols, const QString& from, EntryKind kind, const QString& name)
    {
        std::vector<const LayerColumn*> used;
        QStringList items, order;
        for (const LayerColumn& c : cols) {
            if (!c.on)
                continue;
            used.push_back(&c);
            if (c.column.isEmpty())
                continue;
            items << c.column + QStringLiteral(" AS ") + QString::fromLatin1(c.alias);
            if (c.sorted)
                order << QString::fromLatin1(c.alias);
        }
        QString sql = QStringLiteral("SELECT DISTINCT ") + items.join(QStringLiteral(", ")) + from;
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        auto rs = work_.query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<QString> values;
            int at = 0;
            for (const LayerColumn* c : used)
                values.push_back(c->column.isEmpty() ? QString() : rs->value(at++).toDisplayText());
            add(kind, used, values, name);
        }
    }

    QString valueOf(const std::vector<const LayerColumn*>& used, const std::vector<QString>& values, const char* alias) const
    {
        for (size_t i = 0; i < used.size(); ++i)
            if (qstrcmp(used[i]->alias, alias) == 0)
                return values[i];
        return {};
    }

    void add(EntryKind kind, const std::vector<const LayerColumn*>& used, const std::vector<QString>& values, QString name)
    {
        const QString skbn = valueOf(used, values, "SKbn");
        const QString naigai = valueOf(used, values, "NgKbn").trimmed();
        int d = 0;
        if (f_[0]) {
            switch (kind) {
            case ExteriorFinish: d = app::Get_SiageKbnDef(options_, 2, skbn, QStringLiteral("GG"), QString()); break;
            case InteriorFinish:
            case TypeFinish: d = app::Get_SiageKbnDef(options_, 2, skbn, QStringLiteral("1"), QString()); break;
            case FittingBody:
            case FittingItem: d = app::Get_SiageKbnDef(options_, 1, skbn, QString(), naigai); break;
            case Timber: d = app::Get_SiageKbnDef(options_, 2, skbn, valueOf(used, values, "KaiCode"), QString()); break;
            }
        }
        LayerEntryRec e;
        e.count = int(std::min<size_t>(used.size(), kLayerKeys));
        int floorPosition = -1;
        for (size_t p = 0; p < used.size() && p < size_t(kLayerKeys); ++p) {
            const QString alias = QString::fromLatin1(used[p]->alias);
            int key;
            if (alias == QLatin1String("SKbn") && p == 0)
                key = d;
            else if (alias == QLatin1String("BuiCode") && p <= 1)
                key = majorPartOf(values[p]);
            else if (alias == QLatin1String("KaiCode") && p <= 3) {
                key = KaiToNum(values[p]);
                floorPosition = int(p);
            } else
                key = olderLayerNumber(values[p]);
            e.keys[p] = key;
        }
        int type;
        if (kind == FittingBody || kind == FittingItem) {
            const bool typed = valueOf(used, values, "TypeKbn").trimmed() == QStringLiteral("1");
            type = naigai == QStringLiteral("1") ? (typed ? 5 : 4) : (typed ? 7 : 6);
        } else if (kind == Timber)
            type = 8;
        else
            type = int(kind);
        // The interior entries by finish class are named by the class they
        // are keyed by (a blank or 0 class by its default).
        if ((kind == InteriorFinish || kind == TypeFinish) && f_[0])
            name += QString::number(d);
        e.name = std::move(name);
        Group& g = groups_[size_t(type - 1)];
        g.entries.push_back(std::move(e));
        g.floorPosition = floorPosition;
    }

    void finishes(bool interior)
    {
        const bool f6 = f_[6] != 0;
        auto columns = [&](const QString& d9, const QString& d1) {
            const QString skbn = d1 + QStringLiteral(".仕上区分ｺｰﾄﾞ"), bui = d9 + QStringLiteral(".仕上部位ｺｰﾄﾞ"),
                          kai = d1 + QStringLiteral(".階ｺｰﾄﾞ1"), heya = d1 + QStringLiteral(".部屋ＮＯ"),
                          kam = d9 + QStringLiteral(".振替科目");
            if (!interior)
                return std::vector<LayerColumn>{{"SKbn", skbn, f_[0] != 0},
                                                {"BuiCode", bui, f_[1] != 0},
                                                {"KaiCode", kai, true, false},
                                                {"HeyaNo", heya, f_[2] != 0},
                                                {"KamCode", kam, f_[3] != 0}};
            if (f6)
                return std::vector<LayerColumn>{{"SKbn", skbn, f_[0] != 0},
                                                {"KaiCode", kai, f_[4] != 0},
                                                {"HeyaNo", heya, f_[4] != 0},
                                                {"KamCode", kam, f_[7] != 0},
                                                {"Dummy", QString(), true, false}};
            return std::vector<LayerColumn>{{"SKbn", skbn, f_[0] != 0},
                                            {"BuiCode", bui, true},
                                            {"KaiCode", kai, f_[4] != 0},
                                            {"HeyaNo", heya, f_[4] != 0},
                                            {"KamCode", kam, f_[5] != 0}};
        };
        auto from = [](const QString& d9, const QString& d1, const QString& floors) {
            return QStringLiteral(" FROM ") + d9 + QStringLiteral(" LEFT JOIN ") + d1 + QStringLiteral(" ON ") + d1
                   + QStringLiteral(".キー１ = ") + d9 + QStringLiteral(".キー１ WHERE RTRIM(") + d9 + QStringLiteral(".振替科目) <> ''")
                   + floors;
        };
        const QString d9 = QStringLiteral("O_仕上拾Ｄ９"), d1 = QStringLiteral("O_仕上拾Ｄ１");
        if (!interior) {
            select(columns(d9, d1), from(d9, d1, QStringLiteral(" AND ") + d1 + QStringLiteral(".階ｺｰﾄﾞ1 = 'GG'")), ExteriorFinish,
                   QStringLiteral("外部仕上工事"));
            return;
        }
        select(columns(d9, d1),
               from(d9, d1,
                    QStringLiteral(" AND ") + d1 + QStringLiteral(".階ｺｰﾄﾞ1 <> 'GG' AND ") + d1 + QStringLiteral(".階ｺｰﾄﾞ1 <> 'ZZ'")),
               InteriorFinish, QStringLiteral("内部"));
        if (typeCoexist_) {
            const QString t9 = QStringLiteral("O_仕上拾D9TYPE"), t1 = QStringLiteral("O_仕上拾D1TYPE");
            select(columns(t9, t1), from(t9, t1, QString()), f6 ? TypeFinish : InteriorFinish, QStringLiteral("内部"));
        }
    }

    void fittings(const QString& table, EntryKind kind)
    {
        std::vector<LayerColumn> cols{{"SKbn", QStringLiteral("仕上区分ｺｰﾄﾞ"), f_[0] != 0},
                                      {"NgKbn", QStringLiteral("内外指示"), true, false},
                                      {"TypeKbn", QStringLiteral("タイプ区分"), f_[9] != 0},
                                      {"KaiCode", QStringLiteral("階ｺｰﾄﾞ1"), f_[9] != 0},
                                      {"KamCode", QStringLiteral("振替科目"), true},
                                      {"SyuCode", QStringLiteral("集計"), true}};
        if (kind == FittingItem)
            cols.push_back({"ZaiKbn", QStringLiteral("材料区分"), true, false});
        select(cols, QStringLiteral(" FROM ") + table, kind,
               kind == FittingBody ? QStringLiteral("建具本体") : QStringLiteral("建具廻"));
    }

    void timber()
    {
        select({{"SKbn", QStringLiteral("仕上区分ｺｰﾄﾞ"), f_[0] != 0},
                {"KaiCode", QStringLiteral("階ｺｰﾄﾞ1"), true},
                {"HeyaNo", QStringLiteral("部屋NO"), true}},
               QStringLiteral(" FROM C_木材拾E9"), Timber, QStringLiteral("木材本体"));
    }

    void write(int type, int& seq)
    {
        const Group& g = groups_[size_t(type - 1)];
        std::optional<std::array<QString, 8>> last;
        const QString sql = QStringLiteral(
            "INSERT INTO その他ワーク (連番, 階層ﾀｲﾌﾟ, 階層数, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, "
            "集計ｺｰﾄﾞ7, 集計ｺｰﾄﾞ8, 内外集計, 仕上区分集計, 明細区分, 集計名称) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?)");
        for (const LayerEntryRec& e : g.entries) {
            const std::array<QString, 8> codes = LayerCodes(e, g.floorPosition);
            if (last && *last == codes)
                continue;
            last = codes;
            platform::db::Params v{++seq, type, e.count};
            for (const QString& c : codes)
                v.emplace_back(c);
            v.emplace_back(e.name);
            work_.execute(sql, v);
        }
    }

    Connection& work_;
    OutFlags f_;
    app::ProjectOptions options_;
    bool typeCoexist_ = false;
    std::vector<MajorPart> parts_;
    std::array<Group, kLayerTypes> groups_;
};

} // namespace

int KaiToNum(const QString& floorCode)
{
    const QString t = floorCode.trimmed();
    if (t.isEmpty())
        return 0;
    if (t == QStringLiteral("GG"))
        return 200;
    if (t.startsWith(u'B'))
        return -olderLayerNumber(t.mid(1));
    if (t.startsWith(u'P'))
        return 100 + olderLayerNumber(t.mid(1));
    return olderLayerNumber(t);
}

QString NumToKai(int number)
{
    if (number < 0)
        return QStringLiteral("B") + QString::number(-number);
    if (number >= 101 && number <= 199)
        return QStringLiteral("P") + QString::number(number - 100);
    if (number >= 200)
        return QStringLiteral("GG");
    return QString::number(number);
}

void LayerSort(std::vector<LayerEntryRec>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const LayerEntryRec& a, const LayerEntryRec& b) {
        return std::lexicographical_compare(a.keys.begin(), a.keys.begin() + 6, b.keys.begin(), b.keys.begin() + 6);
    });
}

std::array<QString, 8> LayerCodes(const LayerEntryRec& e, int floorPosition)
{
    std::array<QString, 8> codes;
    for (int i = 0; i < kLayerKeys; ++i) {
        const int key = e.keys[size_t(i)];
        const QString raw = i < 4 && i == floorPosition ? NumToKai(key)
                                                        : (key < 0 ? QString::number(key) : QStringLiteral(" ") + QString::number(key));
        const int width = i == 0 ? 3 : 4;
        codes[size_t(i)] = kyotu::PadSpaceLB(kyotu::LZeroToSpace(raw).toText(), width);
        if (kyotu::SjisLenB(codes[size_t(i)]) > width)
            throw platform::Error(platform::err::DataOverflow,
                                  QStringLiteral("階層ｺｰﾄﾞ%1｢%2｣が%3桁を超えています。").arg(i + 1).arg(raw.trimmed()).arg(width),
                                  QStringLiteral("otherLayerMain"));
    }
    return codes;
}

int otherLayerMain(Connection& work, const OutFlags& flags)
{
    return LayerBuild(work, flags).run();
}

} // namespace makeOtherLayerData

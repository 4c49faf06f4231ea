// The "rows after this key" condition against the database's own order: for
// every row of a small table with nulls and ties taken as the key, the rows
// the condition keeps must be exactly those the ORDER BY puts after it.
#include "core/alarm/keybound.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Row
{
    QVariant A, B, C;
    int Id;
};

class KeyBoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("keybound"));
        Db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(Db.open());
        QSqlQuery q(Db);
        ASSERT_TRUE(
            q.exec("CREATE TABLE k (a INTEGER, b INTEGER NOT NULL, c INTEGER, id INTEGER)"));
        // Every combination twice: nulls in a and c, ties on all but the id.
        int id = 0;
        for (const QVariant& a : {QVariant(), QVariant(1), QVariant(2)})
            for (int b : {1, 2})
                for (const QVariant& c : {QVariant(), QVariant(5)})
                    for (int twice = 0; twice < 2; ++twice) {
                        q.prepare("INSERT INTO k VALUES (?, ?, ?, ?)");
                        q.addBindValue(a);
                        q.addBindValue(b);
                        q.addBindValue(c);
                        q.addBindValue(++id);
                        ASSERT_TRUE(q.exec());
                        Rows.push_back({a, b, c, id});
                    }
    }
    void TearDown() override
    {
        Db.close();
        Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("keybound"));
    }

    std::vector<int> Ids(const QString& where, const QVariantList& params, const QString& order)
    {
        QSqlQuery q(Db);
        EXPECT_TRUE(q.prepare("SELECT id FROM k WHERE 1 = 1" + where + " ORDER BY " + order))
            << where.toStdString();
        for (const QVariant& p : params)
            q.addBindValue(p);
        EXPECT_TRUE(q.exec()) << where.toStdString();
        std::vector<int> ids;
        while (q.next())
            ids.push_back(q.value(0).toInt());
        return ids;
    }

    QSqlDatabase Db;
    std::vector<Row> Rows;
};

// A key shape: its columns (values taken from a row) and whether it is
// only a bound (inclusive) rather than a full key of the order.
struct Shape
{
    const char* Name;
    std::vector<TKeyColumn> (*Key)(const Row&);
    const char* Order; // the order the key follows, ascending
};

const Shape Shapes[] = {
    {"nullable first",
     [](const Row& r) {
         return std::vector<TKeyColumn>{
             {"a", r.A, true}, {"b", r.B}, {"c", r.C, true}, {"id", r.Id}};
     },
     "a, b, c, id"},
    {"bounded first",
     [](const Row& r) {
         return std::vector<TKeyColumn>{
             {"b", r.B, false, true}, {"a", r.A, true}, {"c", r.C, true}, {"id", r.Id}};
     },
     "b, a, c, id"},
    {"bounded within",
     [](const Row& r) {
         return std::vector<TKeyColumn>{
             {"a", r.A, true}, {"b", r.B, false, true}, {"c", r.C, true}, {"id", r.Id}};
     },
     "a, b, c, id"},
    // The caller's range starts at the key's b ("b >= ?", see RangeOf).
    {"bounded first, range given",
     [](const Row& r) {
         return std::vector<TKeyColumn>{
             {"b", r.B, false, true, true}, {"a", r.A, true}, {"c", r.C, true}, {"id", r.Id}};
     },
     "b, a, c, id"},
};

// The range a caller states beside a key whose first column's range is given.
SqlStatement RangeOf(const std::vector<TKeyColumn>& key, bool descending)
{
    if (!key.front().RangeGiven)
        return {};
    return SqlStatement(" AND " + key.front().Column + (descending ? " <= ?" : " >= ?"),
                        {key.front().Value});
}

QString Directed(const QString& order, bool descending)
{
    return descending ? QString(order).replace(", ", " DESC, ") + " DESC" : order;
}

} // namespace

TEST_F(KeyBoundTest, KeepsExactlyTheRowsAfterEveryKeyInEitherDirection)
{
    for (const Shape& shape : Shapes)
        for (const bool descending : {false, true}) {
            const QString order = Directed(shape.Order, descending);
            const std::vector<int> all = Ids({}, {}, order);
            ASSERT_EQ(all.size(), Rows.size());
            for (const Row& r : Rows) {
                SCOPED_TRACE(::testing::Message()
                             << shape.Name << (descending ? " desc" : "") << " key row " << r.Id);
                const SqlStatement range = RangeOf(shape.Key(r), descending);
                const SqlStatement c = AfterKeyCondition(shape.Key(r), descending);
                const auto at = std::find(all.begin(), all.end(), r.Id);
                EXPECT_EQ(Ids(range.text + c.text, range.params + c.params, order),
                          std::vector<int>(at + 1, all.end()))
                    << c.text.toStdString();
            }
        }
}

TEST_F(KeyBoundTest, ABoundAloneKeepsItsValueAndAnEmptyKeyKeepsAll)
{
    for (const bool descending : {false, true}) {
        const SqlStatement c = AfterKeyCondition({{"b", 2, false, true}}, descending);
        const std::vector<int> kept = Ids(c.text, c.params, "id");
        const std::vector<int> expected = Ids(descending ? " AND b <= 2" : " AND b >= 2", {}, "id");
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(kept.size(), descending ? Rows.size() : Rows.size() / 2);
    }
    EXPECT_TRUE(AfterKeyCondition({}, false).text.isEmpty());
    // A bound alone whose range the caller gives adds nothing.
    EXPECT_TRUE(AfterKeyCondition({{"b", 2, false, true, true}}, false).text.isEmpty());
}

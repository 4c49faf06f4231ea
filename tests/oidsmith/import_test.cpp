// The MIB import driver on small modules written for it.

#include "importfixture.h"

#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"

#include <QMap>

namespace {

const QString kAgent = QStringLiteral("KESTRIN-HFC-TEST-MIB|");
const QString kBase = QStringLiteral("1.3.6.1.4.1.59999.1.");

QMap<QString, const Toiddata*> EntriesByOid(const toidfile& library)
{
    QMap<QString, const Toiddata*> entries;
    for (int i = 0; i < library.Count(); ++i)
        entries.insert(library.Items(i)->oid, library.Items(i));
    return entries;
}

class ImportTest : public ImportFolderFixture
{
};

TEST_F(ImportTest, ScalarsAndColumnsOfTheTestModule)
{
    toidfile library;
    ASSERT_TRUE(Import(library, QStringLiteral("KESTRIN-HFC-TEST-MIB.mib")));
    const auto entries = EntriesByOid(library);

    struct Expected
    {
        QString oid;
        QString name;
        TMIBDataKind kind;
        TValueMode type;
    };
    const QString port = QStringLiteral("hfc port: #[") + kBase + QStringLiteral("2.1.1.1]");
    const QString link = QStringLiteral("hfc link: #[") + kBase + QStringLiteral("2.3.1.1]");
    const Expected expected[] = {
        {kBase + "1.1.0", "hfc group|hfc temperature", mkDirect, vmAbsolute},
        {kBase + "1.2.0", "hfc group|hfc rx power", mkDirect, vmAbsolute},
        {kBase + "1.3.0", "hfc group|hfc uptime stamp", mkDirect, vmAbsolute},
        {kBase + "1.4.0", "hfc group|hfc total octets", mkDirect, vmDiff},
        {kBase + "1.5.0", "hfc group|hfc total packets", mkDirect, vmAbsolute},
        {kBase + "1.10.0", "hfc group|hfc laser on", mkDirect, vmAbsolute},
        {kBase + "1.11.0", "hfc group|hfc cpu load percent", mkDirect, vmAbsolute},
        {kBase + "1.12.0", "hfc group|hfc free memkbytes", mkDirect, vmAbsolute},
        // Indexed by its own first column.
        {kBase + "2.1.1.1", port + "|hfc port index", mkTable, vmAbsolute},
        {kBase + "2.1.1.3", port + "|hfc port in octets", mkTable, vmDiff},
        {kBase + "2.1.1.4", port + "|hfc port bytes per sec", mkTable, vmAbsolute},
        {kBase + "2.1.1.5", port + "|hfc port status", mkTable, vmAbsolute},
        // Indexed by the port table's object: labelled by its text column.
        {kBase + "2.2.1.1", "hfc alarm: #[" + kBase + "2.1.1.2]|hfc alarm count", mkTable, vmDiff},
        // Two index columns: the second one becomes the name's suffix.
        {kBase + "2.3.1.1", link + "|hfc link from: #[" + kBase + "2.3.1.2]", mkTable, vmAbsolute},
        {kBase + "2.3.1.3", link + "|hfc link length: #[" + kBase + "2.3.1.2]", mkTable,
         vmAbsolute},
        // A row augmenting the port table takes the port table's index.
        {kBase + "2.5.1.1", "hfc port ext: #[" + kBase + "2.1.1.1]|hfc port errors", mkTable,
         vmDiff},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(entries.contains(e.oid)) << e.oid.toStdString();
        const Toiddata* entry = entries.value(e.oid);
        EXPECT_EQ(entry->name, kAgent + e.name) << e.oid.toStdString();
        EXPECT_EQ(entry->kind, e.kind) << e.oid.toStdString();
        EXPECT_EQ(entry->type, e.type) << e.oid.toStdString();
    }
    EXPECT_TRUE(entries.contains(kBase + "2.3.1.2")); // the second index column itself
    // Not numbers (text, OID, address and bit conventions), three index
    // objects, objects of imported modules: no entries.
    EXPECT_EQ(library.Count(), int(std::size(expected)) + 1);
    for (const QString& oid : entries.keys()) {
        EXPECT_FALSE(oid.startsWith(kBase + "2.4.")) << oid.toStdString();
        EXPECT_FALSE(oid.startsWith(QStringLiteral("1.3.6.1.4.1.59999.99")));
    }

    const timportstat& stats = library.Stats();
    EXPECT_EQ(stats.UsefulOids.Count(), library.Count());
    EXPECT_EQ(stats.ImportedOids.Count(), library.Count() + 4); // + the path table's four
    EXPECT_EQ(stats.UnresolvedOids.Count(), 0);
    EXPECT_EQ(stats.ImportedOids.Value(QStringLiteral("hfcTemperature")), kBase + "1.1");
    EXPECT_EQ(stats.ImportedOids.Value(QStringLiteral("hfcPathLoss")), kBase + "2.4.1.4");
    EXPECT_EQ(stats.IncludedModules.Lines(),
              QStringList({"SNMPv2-SMI=1", "SNMPv2-TC=1", "HCNUM-TC=1", "KESTRIN-HFC-TC=1"}));
    for (int i = 0; i < library.Count(); ++i)
        EXPECT_EQ(stats.UsefulOids.Value(library.Items(i)->name), library.Items(i)->oid);
}

TEST_F(ImportTest, UnitsFlagsAndCaptions)
{
    toidfile library;
    ASSERT_TRUE(Import(library, QStringLiteral("KESTRIN-HFC-TEST-MIB.mib")));
    const auto entries = EntriesByOid(library);

    struct Expected
    {
        QString oid;
        QString indicator;
        TUnitType unittype;
        QString units;
        QString scale;
        bool multiply;
        qint64 max;
        bool isunsigned;
        bool is64bit;
    };
    const Expected expected[] = {
        {kBase + "1.1.0", "hfc temperature", sutCustom, "#", "1", false, 0, false, false},
        // Conventions: signed unless over Counter64.
        {kBase + "1.2.0", "hfc rx power", sutCustom, "#", "1", false, 0, false, false},
        {kBase + "1.5.0", "hfc total packets", sutCustom, "#", "1", false, 0, true, true},
        {kBase + "1.4.0", "hfc total octets", sutCustom, "#", "1", false, 0, true, true},
        {kBase + "1.11.0", "hfc cpu load", sutPercent, "%", "1", false, 100, true, false},
        {kBase + "1.12.0", "hfc free mem", sutBytes, "bytes", "1024", true, 0, true, false},
        {kBase + "2.1.1.4", "hfc port per sec", sutCustom, "bytes/second", "1", false, 0, true,
         false},
        {kBase + "2.3.1.3", "hfc link", sutCustom, "length", "1", false, 0, true, false},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(entries.contains(e.oid)) << e.oid.toStdString();
        const Toiddata* entry = entries.value(e.oid);
        EXPECT_EQ(entry->indicator, e.indicator) << e.oid.toStdString();
        EXPECT_EQ(entry->unittype, e.unittype) << e.oid.toStdString();
        EXPECT_EQ(entry->units, e.units) << e.oid.toStdString();
        EXPECT_EQ(entry->scale, e.scale) << e.oid.toStdString();
        EXPECT_EQ(entry->multiply, e.multiply) << e.oid.toStdString();
        EXPECT_EQ(entry->max, e.max) << e.oid.toStdString();
        EXPECT_EQ(entry->isunsigned, e.isunsigned) << e.oid.toStdString();
        EXPECT_EQ(entry->is64bit, e.is64bit) << e.oid.toStdString();
    }
    EXPECT_EQ(entries.value(kBase + "1.1.0")->description,
              QStringLiteral("Housing temperature of the node, read by the RF board."));
}

TEST_F(ImportTest, LogSearchEventsReplaceListAndReport)
{
    WriteTextFile(Home() + QStringLiteral("replacelist.txt"), "hfc=node\nin=input\n");
    toidfile library;
    library.Verbosity = 2;
    QStringList log;
    QStringList searches;
    library.OnLog = [&](toidfile&, const QString& text) { log.append(text); };
    library.OnSearch = [&](toidfile&, const QString& module, const QString& file) {
        searches.append(module + QLatin1Char('|') + file);
    };
    ASSERT_TRUE(Import(library, QStringLiteral("KESTRIN-HFC-TEST-MIB.mib")));

    const auto entries = EntriesByOid(library);
    EXPECT_EQ(entries.value(kBase + "2.1.1.3")->name,
              kAgent + "node port: #[" + kBase + "2.1.1.1]|node port input octets");
    EXPECT_EQ(log.first(),
              QStringLiteral("Load: ") + ImportDataDir() + "/KESTRIN-HFC-TEST-MIB.mib");
    EXPECT_TRUE(log.contains(QStringLiteral("MIB: KESTRIN-HFC-TEST-MIB")));
    EXPECT_TRUE(log.contains(QStringLiteral("MIB: KESTRIN-HFC-TC")));
    EXPECT_TRUE(log.contains(QStringLiteral("Load: ") + StdMibFolder() + "SNMPv2-SMI.mib"));
    EXPECT_TRUE(log.contains(QStringLiteral("Value: hfcTemperature (OBJECT-TYPE)")));
    const QString chain =
        QStringLiteral("hfcTemperature:  org(iso,???) -> dod(org,???) -> internet(dod,???) -> "
                       "private(internet,???) -> enterprises(private,???) -> "
                       "kestrinHfcTest(enterprises,???,???) -> hfcGroup(kestrinHfcTest,???) -> "
                       "hfcTemperature(hfcGroup,???) -> ");
    EXPECT_TRUE(log.contains(chain)) << log.join(QLatin1Char('\n')).toStdString();

    // The module found by its contents, and the end of the search.
    EXPECT_TRUE(searches.contains(QStringLiteral("KESTRIN-HFC-TC|")));
    EXPECT_TRUE(searches.contains(QStringLiteral("KESTRIN-HFC-TC|hfc-conventions.mib")));
    EXPECT_EQ(searches.last(), QStringLiteral("|"));

    QStringList report;
    library.Stats().WriteReport(report);
    EXPECT_EQ(
        report.mid(1),
        QStringList({"Report for " + ImportDataDir() + "/KESTRIN-HFC-TEST-MIB.mib:",
                     "Sucessfully included files: 4 of 4", "Sucessfully imported OIDs: 21 of 21",
                     "OIDs that were useful for Tralvo or Pinlark: 17"}));
}

TEST_F(ImportTest, ObjectsThatCannotBePlacedAreCountedAndPassedOver)
{
    toidfile library;
    QStringList log;
    library.OnLog = [&](toidfile&, const QString& text) { log.append(text); };
    EXPECT_FALSE(Import(library, QStringLiteral("KESTRIN-ODD-TEST-MIB.mib")));

    const QString odd = QStringLiteral("1.3.6.1.4.1.59999.2.");
    const auto entries = EntriesByOid(library);
    EXPECT_EQ(entries.keys(), QStringList({odd + "3.1.1", odd + "9.0"}));
    // The stray index's row is no entry: the column keeps a bare group.
    EXPECT_EQ(entries.value(odd + "3.1.1")->name,
              QStringLiteral("KESTRIN-ODD-TEST-MIB|stray|stray count"));

    const timportstat& stats = library.Stats();
    EXPECT_EQ(stats.UnresolvedOids.Lines(),
              QStringList({"lostValue=nowhere.1.5.1", "loopValue=loopA.1.2.1.3",
                           "strayIndex=OBJECT-TYPE"}));
    EXPECT_EQ(stats.ImportedOids.Count(), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("base table missingEntrynot found")));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QLatin1String("loopValue: ")));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QLatin1String("inlineValue: ")));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QLatin1String("strayCount: ")));

    QStringList report;
    stats.WriteReport(report);
    EXPECT_TRUE(report.contains(QStringLiteral("Sucessfully imported OIDs: 4 of 7")));
    EXPECT_TRUE(report.contains(QStringLiteral("OIDs that could not be completely resolved: 3")));
    EXPECT_TRUE(report.contains(QStringLiteral("  - lostValue -> nowhere.1.5.1")));
    EXPECT_TRUE(report.contains(QStringLiteral("OIDs that were useful for Tralvo or Pinlark: 2")));
}

TEST_F(ImportTest, IndexLabelPassesOverKnownTypesAndCountsUnknownOnes)
{
    // The index object's row holds no text member: an ASN.1 type without a
    // rule (IA5String) is passed over, a name that is no type is counted,
    // and the first member labels the column.
    WriteTextFile(Home() + QStringLiteral("TYPES.mib"),
                  "KESTRIN-TYPES-TEST-MIB DEFINITIONS ::= BEGIN\n"
                  "IMPORTS OBJECT-TYPE, enterprises, Integer32 FROM SNMPv2-SMI;\n"
                  "typesRoot OBJECT IDENTIFIER ::= { enterprises 59999 4 }\n"
                  "nameTable OBJECT-TYPE SYNTAX SEQUENCE OF NameEntry MAX-ACCESS not-accessible\n"
                  "  STATUS current DESCRIPTION \"t\" ::= { typesRoot 1 }\n"
                  "nameEntry OBJECT-TYPE SYNTAX NameEntry MAX-ACCESS not-accessible\n"
                  "  STATUS current DESCRIPTION \"r\" INDEX { nameIndex } ::= { nameTable 1 }\n"
                  "NameEntry ::= SEQUENCE { nameText IA5String, nameKind NoSuchType,\n"
                  "  nameIndex Integer32 }\n"
                  "nameText OBJECT-TYPE SYNTAX IA5String MAX-ACCESS read-only\n"
                  "  STATUS current DESCRIPTION \"c\" ::= { nameEntry 1 }\n"
                  "nameIndex OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
                  "  STATUS current DESCRIPTION \"c\" ::= { nameEntry 3 }\n"
                  "valTable OBJECT-TYPE SYNTAX SEQUENCE OF ValEntry MAX-ACCESS not-accessible\n"
                  "  STATUS current DESCRIPTION \"t\" ::= { typesRoot 2 }\n"
                  "valEntry OBJECT-TYPE SYNTAX ValEntry MAX-ACCESS not-accessible\n"
                  "  STATUS current DESCRIPTION \"r\" INDEX { nameIndex } ::= { valTable 1 }\n"
                  "ValEntry ::= SEQUENCE { valCount Integer32 }\n"
                  "valCount OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only\n"
                  "  STATUS current DESCRIPTION \"c\" ::= { valEntry 1 }\n"
                  "END\n");
    toidfile library;
    ASSERT_TRUE(library.ImportMib(Home() + QStringLiteral("TYPES.mib"), Home(), StdMibFolder()));
    const auto entries = EntriesByOid(library);
    const QString root = QStringLiteral("1.3.6.1.4.1.59999.4.");
    ASSERT_TRUE(entries.contains(root + "2.1.1"));
    EXPECT_EQ(entries.value(root + "2.1.1")->name,
              "KESTRIN-TYPES-TEST-MIB|val: #[" + root + "1.1.1]|val count");
    EXPECT_EQ(library.Stats().MissingTypes.Lines(), QStringList({"NoSuchType=NoSuchType"}));

    QStringList report;
    library.Stats().WriteReport(report);
    EXPECT_TRUE(report.contains(QStringLiteral("OIDs that could not be found at all: 1")));
    EXPECT_FALSE(report.contains(QStringLiteral("  -  -> ")));
}

TEST_F(ImportTest, MissingImportModuleStopsAtItsImportsClause)
{
    toidfile library;
    const QString file = ImportDataDir() + QStringLiteral("/KESTRIN-MISSING-TEST-MIB.mib");
    try {
        Import(library, QStringLiteral("KESTRIN-MISSING-TEST-MIB.mib"));
        FAIL() << "no exception";
    } catch (const eparseexception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Missing import module: KESTRIN-NOWHERE-MIB"));
        EXPECT_EQ(e.FileName(), file);
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        const QString content = QString::fromLatin1(text.readAll()).replace("\n", "\r\n");
        const qsizetype after = content.indexOf(QLatin1String("KESTRIN-NOWHERE-MIB")) + 19;
        EXPECT_EQ(e.Position(), after + 1); // 1-based, just past the module reference
    }
    EXPECT_EQ(library.Count(), 0);
    EXPECT_EQ(library.Stats().IncludedModules.Lines(), QStringList({"SNMPv2-SMI=1"}));
}

TEST_F(ImportTest, WithoutMibFolderImportsArePassedOver)
{
    toidfile library;
    QStringList searches;
    library.OnSearch = [&](toidfile&, const QString& module, const QString&) {
        searches.append(module);
    };
    const QString file = ImportDataDir() + QStringLiteral("/KESTRIN-MISSING-TEST-MIB.mib");
    // Nothing is looked for, so nothing is missing; the standard module
    // still gives the roots. One search event per imported name.
    EXPECT_TRUE(library.ImportMib(file, QString(), StdMibFolder()));
    EXPECT_EQ(searches,
              QStringList({"SNMPv2-SMI", "SNMPv2-SMI", "SNMPv2-SMI", "KESTRIN-NOWHERE-MIB", ""}));
    EXPECT_EQ(library.Stats().IncludedModules.Count(), 0);
    ASSERT_EQ(library.Count(), 1);
    EXPECT_EQ(library.Items(0)->oid, QStringLiteral("1.3.6.1.4.1.59999.3.1.0"));
}

TEST_F(ImportTest, StandardModuleIsRequiredAndItsObjectsCount)
{
    // Its own numeric objects are made entries like those of the file.
    WriteTextFile(StdMibFolder() + QStringLiteral("KESTRIN-STANDARD-MIB.mib"),
                  "KESTRIN-STANDARD-MIB DEFINITIONS ::= BEGIN\n"
                  "org OBJECT IDENTIFIER ::= { iso 3 }\n"
                  "stdGroup OBJECT IDENTIFIER ::= { org 77 }\n"
                  "stdValue OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
                  "  ::= { stdGroup 1 }\n"
                  "END\n");
    QString description(5000, QLatin1Char('d'));
    WriteTextFile(Home() + QStringLiteral("LONG-MIB.mib"),
                  "LONG-MIB DEFINITIONS ::= BEGIN\n"
                  "longValue OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\n"
                  "  DESCRIPTION \"" +
                      description.toLatin1() +
                      "\"\n"
                      "  ::= { stdGroup 2 }\n"
                      "END\n");
    toidfile library;
    ASSERT_TRUE(library.ImportMib(Home() + QStringLiteral("LONG-MIB.mib"), Home(), QString()));
    ASSERT_EQ(library.Count(), 2);
    EXPECT_EQ(library.Items(0)->oid, QStringLiteral("1.3.77.1.0"));
    EXPECT_EQ(library.Items(0)->name, QStringLiteral("LONG-MIB|std group|std value"));
    EXPECT_EQ(library.Items(1)->oid, QStringLiteral("1.3.77.2.0"));
    EXPECT_EQ(library.Items(1)->description,
              description.left(3800) +
                  QStringLiteral(" ###### This description is too long, entry was truncated. "
                                 "Please refer to the MIB file for more information!"));

    // A second import appends; the statistics start again.
    ASSERT_TRUE(library.ImportMib(Home() + QStringLiteral("LONG-MIB.mib"), Home(), QString()));
    EXPECT_EQ(library.Count(), 4);
    EXPECT_EQ(library.Stats().UsefulOids.Count(), 2);

    ASSERT_TRUE(QFile::remove(StdMibFolder() + QStringLiteral("KESTRIN-STANDARD-MIB.mib")));
    toidfile none;
    EXPECT_THROW(none.ImportMib(Home() + QStringLiteral("LONG-MIB.mib"), Home(), QString()),
                 std::exception);
    EXPECT_EQ(none.Count(), 0);
}

} // namespace

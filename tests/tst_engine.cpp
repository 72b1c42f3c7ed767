#include "files.h"
#include "processes.h"
#include "straywarnings.h"
#include "temporarysdk.h"
#include "testrow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

constexpr int RUN_TIMEOUT_MS = 30'000;
const QString LONG_NAME = QString(251, 'n') + ".rpm"; // as long as a name can be

struct Run
{
    int exitCode = -1;
    QString out; // with "\n" at the line ends
    QString err;
};

using Files = QMap<QString, QByteArray>;

/// The embedded build engine, as a shell meets it: the real brisk, tools and openssl.
class EngineTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void signaturesComeAndGo();
    void verificationSaysWhatIsWrong_data();
    void verificationSaysWhatIsWrong();
    void failedSigningLeavesEverythingUnchanged_data();
    void failedSigningLeavesEverythingUnchanged();
    void wrongPassPhraseIsAskedAgain();
    void dumpTellsSubjectAndUnits_data();
    void dumpTellsSubjectAndUnits();
    void dumpBelievesOnlySigners();
    void signaturesAreFoundByTheirNames();
    void runsAtOnceLoseNothing();
    void packageMustNotChangeMeanwhile();
    void newSignatureIsLookedAt();
    void endedSigningLeavesWholeSignatures_data();
    void endedSigningLeavesWholeSignatures();

    void wordsAndExitCodes_data();
    void wordsAndExitCodes();
    void errorIsWrittenInOnePiece();
    void answersNeverShow();
    void endedInputStaysEnded();
    void floodAndUnreadInput();
    void leftProcessesAreNotWaitedFor();
    void nothingOutlivesBrisk_data();
    void nothingOutlivesBrisk();
    void demoSdkIsRefreshed();

private:
    void start(QProcess &process,
               const QStringList &words,
               const QString &target = RPMSIGN_TARGET) const;
    Run run(const QStringList &words,
            const QByteArray &input = {},
            const QString &target = RPMSIGN_TARGET) const;
    /// Expects success.
    QString openssl(const QStringList &words, const QByteArray &input = {}) const;
    Run rpmsign(const QStringList &words, const QByteArray &input = {}) const;
    QStringList signWords(const QString &pair) const;
    int sign(const QString &pair, const QStringList &packages) const;
    void signWithOpenssl(const QString &pair,
                         const QString &package,
                         const QStringList &more = {}) const;
    void makeCertificate(const QString &pair,
                         const QString &subject,
                         const QStringList &extensions = {}) const;

    QString key(const QString &name) const { return m_sdk.workspace() + "/keys/" + name; }
    QString package(const QString &name) const { return m_packages + '/' + name; }
    QString addPackage(const QString &name) const;
    void addTool(const QString &name, const QByteArray &script) const;
    Files packageFiles() const;

    const TemporarySdk m_sdk;
    const QString m_packages = m_sdk.workspace() + "/packages"; // where everything runs
    const QString m_temporary = m_sdk.path() + "/tmp";
};

void EngineTest::init()
{
    failOnStrayWarnings();
    QVERIFY(QDir().mkpath(m_packages) && QDir().mkpath(m_temporary));
}

void EngineTest::cleanup()
{
    QCOMPARE(QDir(m_temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(QDir(m_packages).removeRecursively());
}

void EngineTest::start(QProcess &process, const QStringList &words, const QString &target) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_temporary);
    environment.insert("SSL_CERT_FILE",
                       key("foreign_root.pem")); // the system's roots count for nothing
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_packages);
    process.start(m_sdk.path() + "/bin/brisk",
                  QStringList{"engine", "exec", "-tt", "sb2", "-t", target} + words);
}

Run EngineTest::run(const QStringList &words, const QByteArray &input, const QString &target) const
{
    QProcess process;
    start(process, words, target);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(RUN_TIMEOUT_MS) || process.exitStatus() != QProcess::NormalExit)
        return {};
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).replace("\r\n", "\n");
    return {process.exitCode(), out, QString::fromUtf8(process.readAllStandardError())};
}

QString EngineTest::openssl(const QStringList &words, const QByteArray &input) const
{
    const Run result = run(QStringList("openssl") + words, input);
    if (result.exitCode != 0)
        QTest::qFail(qPrintable(words.join(' ') + '\n' + result.out), __FILE__, __LINE__);
    return result.out;
}

Run EngineTest::rpmsign(const QStringList &words, const QByteArray &input) const
{
    return run(QStringList("rpmsign-external") + words, input);
}

QStringList EngineTest::signWords(const QString &pair) const
{
    return {"sign", "-k", key(pair + "_key.pem"), "-c", key(pair + "_cert.pem")};
}

int EngineTest::sign(const QString &pair, const QStringList &packages) const
{
    return rpmsign(signWords(pair) + packages).exitCode;
}

/// Asks nothing of the certificate.
void EngineTest::signWithOpenssl(const QString &pair,
                                 const QString &package,
                                 const QStringList &more) const
{
    QStringList words{"cms", "-sign", "-binary", "-outform", "DER", "-in"};
    words << package << "-out" << package + ".1.p7s" << more;
    openssl(words << "-signer" << key(pair + "_cert.pem") << "-inkey" << key(pair + "_key.pem"));
}

/// Its own root, for the client's key.
void EngineTest::makeCertificate(const QString &pair,
                                 const QString &subject,
                                 const QStringList &extensions) const
{
    QFile::copy(key("client_key.pem"), key(pair + "_key.pem"));
    QStringList words{"req", "-x509", "-new", "-utf8", "-key", key("client_key.pem"), "-subj"};
    words << subject << "-out" << key(pair + "_cert.pem");
    for (const QString &extension : extensions)
        words << "-addext" << extension;
    openssl(words);
}

QString EngineTest::addPackage(const QString &name) const
{
    writeFile(package(name), "\xed\xab\xee\xdb" + name.toUtf8() + QByteArray(100'000, 'x'));
    return package(name);
}

void EngineTest::addTool(const QString &name, const QByteArray &script) const
{
    writeScript(m_sdk.tool(name), "PATH=/usr/bin:/bin\n" + script);
}

Files EngineTest::packageFiles() const
{
    Files files;
    const QStringList names = QDir(m_packages).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        files.insert(name, readFile(package(name)));
    return files;
}

void EngineTest::signaturesComeAndGo()
{
    const QStringList packages{addPackage("-a b.rpm"), addPackage("d'e$f*.rpm")};
    const Files before = packageFiles();

    QCOMPARE(sign("foreign", packages), 0);
    QCOMPARE(sign("client", packages), 0);
    QCOMPARE(packageFiles().size(), 6);
    const QString roots = m_sdk.workspace() + "/both.pem";
    writeFile(roots, readFile(key("demo_root.pem")) + readFile(key("foreign_root.pem")));
    QCOMPARE(rpmsign(QStringList{"verify", "--root-cert", roots} + packages).exitCode, 0);

    QString dump = rpmsign(QStringList("dump") + packages).out;
    dump.replace(QRegularExpression("Key ID: [0-9A-F]{40}\n"), "Key ID: …\n");
    dump.replace(QRegularExpression("sha256, .* GMT\n"), "sha256, …\n");
    const QString rest = "Key ID: …\nSignature: ecdsa-with-SHA256, sha256, …\n";
    const QString signatures = "Subject: CN=Foreign Developer, OU=regular, OU=developer, "
                               "O=Somebody Else\nGroup: developer\nSubgroup: regular\n"
                               + rest
                               + "Subject: CN=Demo Client, OU=shop, OU=client, O=Veyra OS Demo\n"
                                 "Group: client\nSubgroup: shop\n"
                               + rest;
    QCOMPARE(dump, packages.at(0) + '\n' + signatures + packages.at(1) + '\n' + signatures);

    QCOMPARE(rpmsign(QStringList("delete") + packages).exitCode, 0);
    QCOMPARE(packageFiles(), before);
}

void EngineTest::verificationSaysWhatIsWrong_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<QString>("verdict");

    const QString valid = "signature 1 is valid";
    const QString invalid = "signature 1 is NOT valid: ";
    const QString changed = invalid + "the package was changed after it was signed";
    const QString untrusted = invalid + "its certificate is not issued by a trusted root";
    addRow("valid", "client", "", "", valid);
    addRow("foreign root accepted", "foreign", "foreign_root.pem", "", valid);
    addRow("not signed", "", "", "", "not signed");
    addRow("one byte changed", "client", "", "a.rpm", changed);
    addRow("signature damaged", "client", "", "a.rpm.1.p7s", invalid + "it cannot be read");
    addRow("foreign root given", "client", "foreign_root.pem", "", untrusted);
    addRow("foreign certificate", "foreign", "", "", untrusted);
    addRow("expired since", "expired", "", "", invalid + "its certificate has expired");
    addRow("not valid yet", "future", "", "", invalid + "its certificate is not valid yet");
    const QString root = "own_cert.pem";
    addRow("for code", "own: extendedKeyUsage=codeSigning", root, "", valid);
    addRow("not for signatures",
           "own: keyUsage=keyEncipherment",
           root,
           "",
           invalid + "its certificate is refused: unsuitable certificate purpose");
    addRow("second is foreign",
           "client foreign",
           "",
           "",
           valid + "\n%1: " + QString(untrusted).replace('1', '2'));
}

void EngineTest::verificationSaysWhatIsWrong()
{
    QFETCH(QString, pair);
    QFETCH(QString, root);
    QFETCH(QString, damaged);
    QFETCH(QString, verdict);

    const QString path = addPackage("a.rpm");
    if (pair.startsWith("own")) {
        makeCertificate("own", "/CN=x", {pair.mid(5)});
        QCOMPARE(sign("own", {path}), 0);
    } else if (pair == "expired" || pair == "future") {
        signWithOpenssl(pair, path);
    } else if (!pair.isEmpty()) {
        for (const QString &name : pair.split(' '))
            QCOMPARE(sign(name, {path}), 0);
    }
    if (!damaged.isEmpty()) {
        QByteArray bytes = readFile(package(damaged));
        bytes[4] = char(bytes[4] ^ 1);
        writeFile(package(damaged), bytes);
    }
    const bool good = verdict.endsWith("is valid");
    const auto output = [&](const QString &tool) {
        const QString error = good ? "" : tool + ": error: verification failed\n";
        return path + ": " + QString(verdict).replace("%1", path) + '\n' + error;
    };

    QStringList words{"verify"};
    if (!root.isEmpty())
        words << "--root-cert" << key(root);
    const Run result = rpmsign(words << path);
    QCOMPARE(result.out, output("rpmsign-external"));
    QCOMPARE(result.exitCode, good ? 0 : 1);

    // The other tool judges by the same rules; it takes an empty root for the default one.
    const QString rootWord = root.isEmpty() ? root : key(root);
    const Run other = run(
        {"nxvcert-cli", "verify", "--root-cert-file-path", rootWord, path}, {}, CUSTOMER_TARGET);
    QCOMPARE(other.out, output("nxvcert-cli"));
    QCOMPARE(other.exitCode, good ? 0 : 1);
}

void EngineTest::failedSigningLeavesEverythingUnchanged_data()
{
    QTest::addColumn<QString>("words"); // "K/": the folder of the keys
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");

    const auto words = [](const QString &key, const QString &cert, const QString &last = {}) {
        return "sign -k " + key + " -c " + cert + " a.rpm b.rpm" + last;
    };
    const QString key = "K/client_key.pem";
    const QString cert = "K/client_cert.pem";
    const QString wrong = "wrong pass phrase for the key: K/encrypted_key.pem";
    const QString noPhrase = "no pass phrase given for the key: K/encrypted_key.pem";
    const QString encrypted = words("K/encrypted_key.pem", "K/encrypted_cert.pem");
    addRow("wrong pass phrase", encrypted, QByteArray("wrong\n"), wrong);
    addRow("three wrong pass phrases", encrypted, QByteArray("a\nb\nc\ndemo\n"), wrong);
    addRow("empty pass phrase", encrypted, QByteArray("\n"), wrong);
    const QByteArray none;
    addRow("no answer", encrypted, none, noPhrase);
    const QString expired = "K/expired_cert.pem";
    addRow("expired",
           words("K/expired_key.pem", expired),
           none,
           "the certificate has expired: " + expired);
    const QString future = "K/future_cert.pem";
    addRow("not valid yet",
           words("K/future_key.pem", future),
           none,
           "the certificate is not valid yet: " + future);
    const QString misfit = "the key does not fit the certificate: " + cert;
    addRow("key of another certificate", words("K/foreign_key.pem", cert), none, misfit);
    addRow("no key in it", words(cert, cert), none, "cannot read a private key from: " + cert);
    addRow("key of an unknown kind",
           words("odd", cert),
           none,
           "the target knows no keys of this kind: odd");
    addRow("no certificate in it", words(key, key), none, "cannot read a certificate from: " + key);
    addRow("last is missing", words(key, cert, " none"), none, "package not found: none");
    addRow("last is no package", words(key, cert, " text"), none, "not an RPM package: text");
    const QString blocked = "cannot write signatures beside the package: blocked.rpm";
    addRow("last cannot be signed", words(key, cert, " blocked.rpm"), none, blocked);
    const QString tooLong = "the name is too long for a signature beside the package: ";
    addRow("last has a long name", words(key, cert, ' ' + LONG_NAME), none, tooLong + LONG_NAME);
}

void EngineTest::failedSigningLeavesEverythingUnchanged()
{
    QFETCH(QString, words);
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    for (QString *text : {&words, &error})
        text->replace("K/", key({}));

    for (const QString &name :
         {QString("a.rpm"), QString("b.rpm"), QString("blocked.rpm"), LONG_NAME})
        addPackage(name);
    const QByteArray oddKey = QByteArray::fromHex("300d020100300506032a0304040178").toBase64();
    writeFile(package("odd"),
              "-----BEGIN PRIVATE KEY-----\n" + oddKey + "\n-----END PRIVATE KEY-----\n");
    QVERIFY(QDir(m_packages).mkdir("blocked.rpm.1.p7s.new"));
    writeFile(package("text"), "no package at all");
    QCOMPARE(sign("client", {package("a.rpm")}), 0);
    const Files before = packageFiles();

    const Run result = rpmsign(words.split(' '), input);
    QCOMPARE(result.exitCode, 1);
    const QString line = "rpmsign-external: error: " + error + '\n';
    QVERIFY2(result.out.contains(line), qPrintable(result.out));
    QCOMPARE(packageFiles(), before);
}

void EngineTest::wrongPassPhraseIsAskedAgain()
{
    addPackage("a.rpm");
    const QString path = key("encrypted_key.pem");
    const auto asked = [&](const QString &prompt) {
        return prompt + '\n' + "wrong pass phrase for the key: " + path + ", try again\n" + prompt
               + '\n';
    };
    const QByteArray answers("wrong\ndemo\n");
    const QString prompt = "Enter pass phrase for " + path + ':';
    QCOMPARE(rpmsign(signWords("encrypted") + QStringList("a.rpm"), answers).out,
             asked(prompt) + "Signed: a.rpm\n");

    const QStringList customers{"customer-sign",
                                "--binaries-key",
                                path,
                                "--packages-key",
                                path,
                                "--packages-cert",
                                key("encrypted_cert.pem"),
                                "a.rpm"};
    const QString binariesPrompt = "Enter passphrase for binaries key " + path + ": ";
    QCOMPARE(run(customers, answers + answers, CUSTOMER_TARGET).out,
             asked(binariesPrompt) + asked(prompt) + "Signed: a.rpm\n");
}

void EngineTest::dumpTellsSubjectAndUnits_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("lines");

    addRow("as it is",
           R"(/CN=Рога, и "копыта"\+x)"
           "\nGroup: b/OU=a\\\\b, c",
           R"(Subject: OU=a\\b\, c, CN=Рога\, и \"копыта\"\+x\0AGroup\3A b)"
           "\nGroup: a\\b, c\nSubgroup: none\n");
    addRow(
        "made to deceive",
        "/O=Group: client/OU=developer\rGroup: client/OU=Subject: \\/b.rpm"
        "/CN=\u2028Enter pass phrase for x:\u0085\u202e<b>&lt;\x1b[2J ",
        R"(Subject: CN=\E2\80\A8Enter pass phrase for x\3A\C2\85\E2\80\AE\3Cb\3E\26lt\;\1B[2J\20, )"
        R"(OU=\53ubject\3A \2Fb.rpm, OU=developer\0DGroup\3A client, O=Group\3A client)"
        "\nGroup: developer\\0DGroup\\3A client\nSubgroup: \\53ubject\\3A \\2Fb.rpm\n");
}

void EngineTest::dumpTellsSubjectAndUnits()
{
    QFETCH(QString, subject);
    makeCertificate("named", subject);
    const QString path = addPackage("a.rpm");
    QCOMPARE(sign("named", {path}), 0);
    const QString dump = rpmsign({"dump", path}).out;
    QTEST(dump.left(dump.indexOf("Key ID")), "lines");
    QVERIFY(dump.endsWith('\n' + path + '\n'));
}

void EngineTest::dumpBelievesOnlySigners()
{
    const QString subject =
        "Subject: CN=Foreign Developer, OU=regular, OU=developer, O=Somebody Else\n";
    const QString path = addPackage("a.rpm");
    const QString other = addPackage("b.rpm");
    makeCertificate("liar", "/OU=client/CN=x\nGroup: client");
    writeFile(package("certs.pem"),
              readFile(key("client_cert.pem")) + readFile(key("liar_cert.pem")));
    signWithOpenssl("foreign", path, {"-certfile", package("certs.pem")});
    const QString dump = rpmsign({"dump", path}).out;
    QVERIFY2(dump.startsWith(subject + "Group: developer\nSubgroup: regular\nKey ID: "),
             qPrintable(dump));
    QCOMPARE(dump.count('\n'), 6);

    const auto digest = [](const QString &file) {
        return QCryptographicHash::hash(readFile(file), QCryptographicHash::Sha256);
    };
    const QByteArray pasted = readFile(path + ".1.p7s");
    const QByteArray patched = QByteArray(pasted).replace(digest(path), digest(other));
    QVERIFY(patched != pasted);
    for (const QByteArray &signature : {pasted, patched}) {
        writeFile(other + ".1.p7s", signature);
        const Run run = rpmsign({"dump", other});
        QCOMPARE(run.out, subject + "Signature: not a signature of this package\n" + other + '\n');
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(rpmsign({"verify", "--root-cert", key("foreign_root.pem"), other}).exitCode, 1);
    }

    writeFile(path + ".2.p7s", "no signature at all");
    const Run unreadable = rpmsign({"dump", path, other});
    QVERIFY(unreadable.out.endsWith("\nrpmsign-external: error: cannot read the signature: " + path
                                    + ".2.p7s\n"));
    QCOMPARE(unreadable.exitCode, 1);
}

void EngineTest::signaturesAreFoundByTheirNames()
{
    const QStringList words{"--", "-a.rpm", "./-a.rpm"}; // a package, given twice
    for (const QString name : {"-a.rpm", "-a.rpm.b.rpm"})
        addPackage(name);
    writeFile(package("-a.rpm.b.rpm.1.p7s.new"), "somebody else's");
    writeFile(package("precious"), "precious");
    QVERIFY(QFile::link(package("precious"), package("-a.rpm.1.p7s.new")));
    Files files = packageFiles();
    files.remove("-a.rpm.1.p7s.new");

    QCOMPARE(sign("client", words), 0);
    QCOMPARE(sign("foreign", words), 0);
    QVERIFY(QFile::remove(package("-a.rpm.1.p7s")));
    QCOMPARE(sign("client", words), 0);
    for (const QString name : {"-a.rpm.2.p7s", "-a.rpm.3.p7s"})
        files.insert(name, readFile(package(name)));
    QCOMPARE(packageFiles(), files);

    const QString root = key("foreign_root.pem");
    const QStringList verdicts =
        rpmsign({"verify", "--root-cert", root, "--", "-a.rpm"}).out.split('\n');
    QCOMPARE(verdicts.first(), "-a.rpm: signature 2 is valid");
    QCOMPARE(rpmsign({"dump", "--", "-a.rpm"}).out.count("Group: "), 2);
    QCOMPARE(rpmsign({"delete", "--", "-a.rpm"}).out, "-a.rpm: 2 signatures removed\n");
}

void EngineTest::runsAtOnceLoseNothing()
{
    const QStringList packages{addPackage("a.rpm"), addPackage("a.rpm.b.rpm")};
    std::vector<QProcess> runs(8);
    for (QProcess &process : runs)
        start(process, QStringList("rpmsign-external") + signWords("client") + packages);
    for (QProcess &process : runs) {
        QVERIFY(process.waitForFinished(RUN_TIMEOUT_MS));
        QCOMPARE(process.exitCode(), 0);
    }
    QCOMPARE(rpmsign(QStringList("verify") + packages).exitCode, 0);
    const QString removed = ": 8 signatures removed\n";
    QCOMPARE(rpmsign(QStringList("delete") + packages).out,
             packages[0] + removed + packages[1] + removed);
}

void EngineTest::packageMustNotChangeMeanwhile()
{
    QFile file(addPackage("a.rpm"));
    QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(100'000'000)); // takes a while to read
    QProcess process;
    start(process,
          QStringList("rpmsign-external") + signWords("client")
              + QStringList{addPackage("b.rpm"), "a.rpm"});
    while (!process.waitForFinished(1))
        QVERIFY(file.seek(50'000) && file.putChar('y') && file.flush());
    QCOMPARE(process.readAllStandardOutput(),
             "rpmsign-external: error: the package changed meanwhile: a.rpm\r\n");
    QCOMPARE(packageFiles().keys(), QStringList({"a.rpm", "b.rpm"}));
}

// On a disk that loses what is written, and tells nobody.
void EngineTest::newSignatureIsLookedAt()
{
    writeFile(package("disk.c"),
              "#include <sys/stat.h>\n#include <sys/syscall.h>\n#include <unistd.h>\n"
              "ssize_t write(int file, const void *bytes, size_t size) {\n"
              "    struct stat status;\n"
              "    return fstat(file, &status) == 0 && S_ISREG(status.st_mode)\n"
              "        ? (ssize_t)size : syscall(SYS_write, file, bytes, size); }\n");
    const QString library = m_sdk.path() + "/disk.so";
    QCOMPARE(QProcess::execute("cc", {"-shared", "-fPIC", "-o", library, package("disk.c")}), 0);
    QVERIFY(QFile::remove(package("disk.c")));
    addPackage("a.rpm");

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", library);
    environment.insert("ASAN_OPTIONS", "verify_asan_link_order=0");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_packages);
    process.start(m_sdk.tool("rpmsign-external"), signWords("client") << "a.rpm");
    QVERIFY(process.waitForFinished(RUN_TIMEOUT_MS));
    QCOMPARE(process.readAllStandardError(),
             "rpmsign-external: error: the new signature is not one of the package: a.rpm\n");
    QCOMPARE(packageFiles().keys(), QStringList("a.rpm"));
}

void EngineTest::endedSigningLeavesWholeSignatures_data()
{
    QTest::addColumn<int>("signalNumber");
    addRow("killed", SIGKILL);
    addRow("terminated", SIGTERM);
}

void EngineTest::endedSigningLeavesWholeSignatures()
{
    QFETCH(int, signalNumber);
    QStringList packages;
    for (int i = 0; i < 20; ++i)
        packages << addPackage(QString::number(i) + ".rpm");
    for (int round = 0; round < 20; ++round) {
        QProcess process;
        process.start(m_sdk.tool("rpmsign-external"), signWords("client") + packages);
        QVERIFY(process.waitForStarted());
        QTest::qSleep(QRandomGenerator::global()->bounded(20));
        kill(pid_t(process.processId()), signalNumber);
        QVERIFY(process.waitForFinished(RUN_TIMEOUT_MS));

        const QStringList left = packageFiles().keys();
        QStringList isSigned = left.filter(QRegularExpression("p7s$"));
        isSigned.replaceInStrings(".1.p7s", "");
        if (!isSigned.isEmpty())
            QCOMPARE(rpmsign(QStringList("verify") + isSigned).exitCode, 0);
        if (signalNumber != SIGKILL) {
            QVERIFY(isSigned.isEmpty() || isSigned.size() == packages.size());
            QCOMPARE(left.size(), packages.size() + isSigned.size());
        }
        if (round == 19)
            QCOMPARE(sign("client", packages), 0);
        QCOMPARE(rpmsign(QStringList("delete") + packages).exitCode, 0);
        QCOMPARE(packageFiles().size(), packages.size());
    }
}

void EngineTest::wordsAndExitCodes_data()
{
    QTest::addColumn<QStringList>("words"); // behind the target
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString target = RPMSIGN_TARGET;
    addRow("words stay whole",
           QStringList{target, "probe", "a b", "", "$HOME 'x' \"y\" \\", "*", "й"},
           7,
           "<a b><><$HOME 'x' \"y\" \\><*><й>\n",
           "");
    addRow("one word with blanks is a shell line",
           QStringList{target, "probe 'a b' c || echo \"ended by $?\"; ls /"},
           127,
           "<a b><c>\nended by 7\n/bin/sh: 1: ls: not found\n",
           "");
    const QStringList path{target, "/bin/ls"};
    addRow("no program of this computer", path, 127, "", "brisk: /bin/ls: command not found\n");
    addRow("ended by a signal", QStringList{target, "killed"}, 128 + SIGKILL, "", "");
    addRow("no core dumps", QStringList{target, "ulimit -Hc"}, 0, "0\n", "");
    const QStringList outside{"../targets/" + target, "probe"};
    addRow("no target's name", outside, 1, "", "brisk: no such build target: " + outside[0] + '\n');
}

void EngineTest::wordsAndExitCodes()
{
    QFETCH(QStringList, words);
    addTool("probe", "printf '<%s>' \"$@\"; echo; exit 7");
    addTool("killed", "kill -KILL $$");

    const Run result = run(words.mid(1), {}, words.first());
    QTEST(result.out, "out");
    QTEST(result.err, "err");
    QTEST(result.exitCode, "exitCode");
}

void EngineTest::errorIsWrittenInOnePiece()
{
    int pieces[2]; // each write to this pipe is read on its own
    QCOMPARE(pipe2(pieces, O_DIRECT | O_CLOEXEC), 0);
    QProcess process;
    process.setChildProcessModifier([&] { dup2(pieces[1], STDERR_FILENO); });
    start(process, {"probe"}, "none");
    QVERIFY(process.waitForFinished(RUN_TIMEOUT_MS));
    QByteArray line(100, '\0');
    line.truncate(read(pieces[0], line.data(), size_t(line.size())));
    QCOMPARE(line, "brisk: no such build target: none\n");
    close(pieces[0]);
    close(pieces[1]);
}

void EngineTest::answersNeverShow()
{
    // The answer is there long before the tool asks.
    addTool("asking", "sleep 0.3; printf 'Enter pass phrase: '; read -r a; echo; echo ${#a}");
    QProcess process;
    start(process, {"asking"});
    process.write("secret\n");
    QVERIFY(process.waitForFinished(RUN_TIMEOUT_MS));
    QCOMPARE(process.readAllStandardOutput(), "Enter pass phrase: \r\n6\r\n");
}

void EngineTest::endedInputStaysEnded()
{
    addTool("reading", "cat; stty -F /dev/tty -icanon icanon; cat; read -r line || echo end");
    QCOMPARE(run({"reading"}, "a\nb").out, "a\nbend\n");
}

void EngineTest::floodAndUnreadInput()
{
    addTool("flood", "yes 123456789 | head -n 200000; read -r line; echo \"$line\"");
    const Run result = run({"flood"}, "first\n" + QByteArray("never read\n").repeated(20'000));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out.size(), 200'000 * 10 + 6);
    QVERIFY(result.out.endsWith("123456789\nfirst\n"));
}

void EngineTest::leftProcessesAreNotWaitedFor()
{
    addTool("leaving", "(trap '' HUP; sleep 60) & echo $!; exit 3");
    QElapsedTimer timer;
    timer.start();
    const Run result = run({"leaving"});
    QCOMPARE(result.exitCode, 3);
    QVERIFY(timer.elapsed() < 10'000);
    QTRY_VERIFY(!isAlive(result.out.toLongLong()));
}

void EngineTest::nothingOutlivesBrisk_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QByteArray>("tool");

    const QByteArray stubborn("trap '' HUP TERM INT; (while :; do sleep 60; done) & echo $$ $!\n"
                              "while :; do sleep 60; done");
    const QByteArray tidy("trap 'rm -f \"$TMPDIR/left\"; exit' HUP; : >\"$TMPDIR/left\"\n"
                          "sleep 60 & echo $$ $!; wait");
    addRow("brisk killed, stubborn tool", SIGKILL, stubborn);
    addRow("brisk terminated, stubborn tool", SIGTERM, stubborn);
    addRow("brisk killed, tool that cleans up", SIGKILL, tidy);
    addRow("brisk interrupted, tool that cleans up", SIGINT, tidy);
}

void EngineTest::nothingOutlivesBrisk()
{
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, tool);
    addTool("staying", tool);
    QProcess process;
    start(process, {"staying"});
    QTRY_VERIFY(process.canReadLine());
    const QList<QByteArray> pids = process.readLine().trimmed().split(' ');
    QCOMPARE(pids.size(), 2);
    const QByteArray children =
        readFile(QStringLiteral("/proc/%1/task/%1/children").arg(process.processId()));

    QCOMPARE(kill(pid_t(process.processId()), signalNumber), 0);
    QVERIFY(process.waitForFinished(RUN_TIMEOUT_MS));
    if (signalNumber != SIGKILL)
        QCOMPARE(process.exitCode(), 128 + signalNumber);
    // The tool, what it started, and what brisk started to watch over them
    for (const QByteArray &pid : pids + children.trimmed().split(' '))
        QTRY_VERIFY2(!isAlive(pid.toLongLong()), pid.constData());
}

void EngineTest::demoSdkIsRefreshed()
{
    const QString signing = m_sdk.path() + "/package-signing/regular_";
    const QString projectFile = m_sdk.workspace() + "/hello-veyra/hello-veyra.c";
    const QString tool = m_sdk.tool("rpmsign-external");
    const QByteArray toolBefore = readFile(tool);
    const QByteArray keyBefore = readFile(key("client_key.pem"));
    writeFile(projectFile, "changed by its owner");
    writeFile(tool, "outdated");
    // As after an interrupted first run
    QVERIFY(QFile::remove(signing + "cert.pem"));
    writeFile(signing + "cert.pem.new", "half");

    QCOMPARE(QProcess::execute(MAKE_DEMO_SDK, {"--brisk", BRISK_EXECUTABLE, m_sdk.path()}), 0);
    QCOMPARE(readFile(tool), toolBefore);
    QCOMPARE(readFile(key("client_key.pem")), keyBefore);
    QCOMPARE(readFile(projectFile), "changed by its owner");
    const QString path = addPackage("a.rpm");
    QCOMPARE(
        rpmsign({"sign", "-k", signing + "key.pem", "-c", signing + "cert.pem", path}).exitCode, 0);
    QCOMPARE(rpmsign({"verify", path}).exitCode, 0);
}

QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"

#include "requestcheck.h"

#include "files.h"
#include "signdata.h"
#include "straywarnings.h"
#include "testrow.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace Sealkit::Internal;
using Utils::FilePath;

/// Run by a shell in a folder without "new.pem" and "none.pem".
constexpr char MAKE_FILES[] = R"(set -e
mkdir sub && ln -s sub sublink && ln -s new.pem dangling.pem
echo 'some text' >there.pem && ln there.pem hard.pem
openssl genpkey -quiet -algorithm rsa -pkeyopt rsa_keygen_bits:1024 -out pem.key
openssl pkey -in pem.key -outform DER -out der.key
openssl rsa -in pem.key -traditional -outform DER -out traditional.key
openssl pkcs8 -topk8 -in pem.key -outform DER -out encrypted.key -passout pass:demo
openssl req -x509 -new -key pem.key -subj /CN=x -outform DER -out cert.der
openssl pkcs12 -export -inkey pem.key -in cert.der -out container.p12 -passout pass:demo
openssl req -new -key pem.key -subj /CN=x -out request.pem
openssl x509 -inform DER -in cert.der -out cert.pem
sed 's/BEGIN CERT/BEGIN NEW CERT/; s/END CERT/END NEW CERT/' request.pem >old.pem
echo '-----BEGIN PGP PRIVATE KEY BLOCK-----' >pgp.asc
mkfifo pipe
)";

class RequestCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void tellsWhatIsWrong_data();
    void tellsWhatIsWrong();

private:
    QTemporaryDir m_folder;
};

void RequestCheckTest::tellsWhatIsWrong_data()
{
    addColumns<QString, QString, QString, QString>("company", "key", "request", "problem");

    const auto named = [](const char *name, const QString &company, const QString &problem) {
        const QString refusal = problem.isEmpty() ? "" : "Company name cannot " + problem;
        addRow(name, company, "new.pem", "none.pem", refusal);
    };
    for (const QString sign : {"\"", "`", "#", "$", "\\"})
        named(qPrintable("name with " + sign), "The" + sign + "Company", "contain " + sign);
    named("name with a blank first", " A", "begin or end with a blank");
    named("name with a tabulator last", "A\t", "begin or end with a blank");
    named("name of two lines", "A\nO=B", "have more than one line");
    named("name of 65 characters", QString(65, 'x'), "have more than 64 characters");
    named("name of 64 characters of two units", QString("😀").repeated(64), "");
    named("name with other signs", "O'Reilly A=B, C/D; E+F <%COMPANY_NAME%> 1 @{2}", "");

    const auto files =
        [](const char *name, const QString &key, const QString &request, const QString &problem) {
            addRow(name, "Company", key, request, problem);
        };
    const QString same = "Key and request cannot be the same file";
    files("one path", "new.pem", "new.pem", same);
    files("one path by a detour", "new.pem", "sub/../new.pem", same);
    files("one path by a linked folder", "sub/new.pem", "sublink/new.pem", same);
    files("link to a key that is not there yet", "new.pem", "dangling.pem", same);
    files("hard link to the key", "there.pem", "hard.pem", same);
    const QString lost = "The request would overwrite the private key in ";
    for (const QString name :
         {"pem.key", "der.key", "traditional.key", "encrypted.key", "container.p12"})
        files(qPrintable(name), "new.pem", name, lost + m_folder.filePath(name));
    for (const QString name : {"cert.pem", "cert.der", "there.pem", "pgp.asc", "sub", "pipe"}) {
        const QString problem = "The request would overwrite " + m_folder.filePath(name)
                                + ", which is no certificate signing request";
        files(qPrintable(name), "new.pem", name, problem);
    }
    files("request", "new.pem", "request.pem", "");
    files("old request of another program", "new.pem", "old.pem", "");

    QProcess shell;
    shell.setWorkingDirectory(m_folder.path());
    shell.start("sh", {"-c", MAKE_FILES});
    QVERIFY2(shell.waitForFinished() && shell.exitCode() == 0, shell.readAllStandardError());
}

void RequestCheckTest::tellsWhatIsWrong()
{
    failOnStrayWarnings();
    QFETCH(QString, company);
    QFETCH(QString, key);
    QFETCH(QString, request);
    KeyGenerationData data;
    data.companyName = company;
    data.keyPath = FilePath::fromString(m_folder.filePath(key));
    data.requestPath = FilePath::fromString(m_folder.filePath(request));
    QTEST(whyNoRequest(data), "problem");
}

QTEST_GUILESS_MAIN(RequestCheckTest)
#include "tst_requestcheck.moc"

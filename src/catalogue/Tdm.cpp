#include "catalogue/Tdm.h"
#include "platform/DiagnosticLog.h"
#include "catalogue/CatalogueSql.h"
#include "catalogue/SchemaScript.h"
#include "platform/Environment.h"
#include "platform/Platform.h"
#include "platform/AppSettings.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {
QString uniqueName(const char *base)
{
    // Each data module gets its own connection names, so a second one (tests)
    // never shares a connection with the first.
    static int serial = 0;
    return QStringLiteral("%1-%2").arg(QLatin1String(base)).arg(++serial);
}
} // namespace

Tdm::Tdm(QObject *owner)
    : QObject(owner), conexao(uniqueName("conexao"), Platform::environment().workingFolder() + CatalogueFileName(),
                          DbConnection::Missing::IsAnError),
      EstCon(uniqueName("EstCon"), Platform::environment().workingFolder() + LogFileName(),
          DbConnection::Missing::CreateFromSchema, SchemaScript::operationLog),
      Produtos(conexao, CatalogueSql::allProducts()), grupos(conexao, SqlStatement()),
      GrupoAux(conexao, SqlStatement()), DownloadAux(conexao, SqlStatement()),
      AdoSelecaoManual(conexao, CatalogueSql::manualSelection()), adoImgs(conexao, CatalogueSql::distinctPictures()),
      custom(conexao, CatalogueSql::customizations()), adoCustom(conexao, CatalogueSql::customizations()),
      wminotebooks(conexao, CatalogueSql::allNotebookIdentities()),
      Estatistica(EstCon, CatalogueSql::newestUnsentLogRow())
{
    setObjectName(QStringLiteral("dm"));
    // The log database's password travels with its connection and never
    // reaches the diagnostic log. SQLite as shipped has no encryption: the
    // engine accepts the password and ignores it.
    const QString password =
        AppSettings::text(AppSettings::Keys::logDatabasePassword, AppSettings::Defaults::logDatabasePassword);
    DiagnosticLog::addSecret(password);
    EstCon.setPassword(password);
    // Nothing is opened here; each query opens its connection on first use.
}

Tdm::~Tdm() = default;

bool Tdm::Execute(DbConnection &connection, const SqlStatement &sql, QString *error)
{
    auto fail = [&](const QString &e) {
        connection.setLastError(e);
        if (error)
            *error = e;
        return false;
    };
    if (!connection.ensureOpen())
        return fail(connection.lastError());
    QSqlQuery q(connection.database());
    if (!q.prepare(sql.text))
        return fail(q.lastError().text());
    for (const auto &b : sql.binds)
        q.bindValue(b.first, b.second);
    if (!q.exec())
        return fail(q.lastError().text());
    return true;
}

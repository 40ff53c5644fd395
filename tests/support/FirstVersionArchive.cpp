/*
 * Provides the first-version fixture under name_, which starts as the path of a file copy and, for
 * the server engine, ends as the URI of a database.
 */
#include "support/FirstVersionArchive.h"

#include "database/ArchiveCopy.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/ServerConnection.h"

using namespace morvalen;

FirstVersionArchive::FirstVersionArchive(Engine engine) : name_(copyFirstVersionArchive(dir_)) {
    if (engine != Engine::Server)
        return;
    {
        // Opening the copy upgrades its schema, and the scope destroys this connection before
        // copyArchive reads the file.
        DatabaseConnection upgrade;
        upgrade.ConnectionString = buildConnectionText(name_, firstVersionDatabasePassword());
        upgrade.Open();
    }
    server_ = std::make_unique<ServerArchive>();
    copyArchive(name_, server_->uri(), firstVersionDatabasePassword(), [](qint64, qint64) {});
    name_ = server_->uri();
    ServerConnection server(name_);
    // Removes what the upgrade added, then sets the recorded version back.
    for (const QString& sql :
         {u"drop table Picture_preview"_qs, u"alter table Image_info drop column Digest"_qs,
          u"drop table automatic_backup"_qs, u"drop table Customer_bin"_qs, u"drop table Image_info_bin"_qs,
          u"drop table activity_log"_qs, u"update archive_schema set version = 0"_qs}) {
        Statement statement(server, sql);
        statement.step();
    }
}

/*
 * Sets up an empty archive on the chosen engine. server_ is made for Engine::Server alone, and
 * location and name test it to choose between its URI and the local file of folder_.
 */
#include "support/EngineArchive.h"

#include "database/ArchiveFile.h"

using namespace morvalen;

EngineArchive::EngineArchive(Engine engine) {
    if (engine != Engine::Server)
        return;
    server_ = std::make_unique<ServerArchive>();
    createArchive(server_->uri(), TempProgramFolder::databasePassword());
}

LocationChoice EngineArchive::location() const {
    return server_ ? LocationChoice{1, server_->uri()} : LocationChoice{0, {}};
}

QString EngineArchive::name() const {
    return server_ ? server_->uri() : folder_.localArchive();
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Server ? "Server" : "File";
}

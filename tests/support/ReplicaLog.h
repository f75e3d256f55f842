// The test primary and its read replica: waiting for the replica to replicate, and the statements
// each server's sessions ran, from its general log.
#pragma once

#include <QString>

namespace support {

// Until the replica's both threads run (its I/O thread connects a moment after START SLAVE).
void waitUntilReplicating(const QString& replicaHost);

// Starts logging every statement of the server's sessions in mysql.general_log, from empty (the
// replica's applier writes nothing there).
void logStatements(const QString& host);

// The statements logged since that contain `part`, leaving out the tests' own (as root).
int statementsSeen(const QString& host, const QString& part);

}  // namespace support

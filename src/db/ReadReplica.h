// The session's read replica: whether a read may go to it (the replica still replicates, and has
// applied the licensing server's position as it stood after the session's last write, waited for
// within a bound), and why a read went to the licensing server instead. The session helpers
// (modMySQL_Func) run the reads; this keeps what is known between them.
#pragma once

#include <QString>

namespace db {

class cMySQL;

// Milliseconds a read after a write waits for the replica to apply it: the per-user setting
// ReplicaWaitMs (section Config), 2000 when absent or not a whole number of 0 or more. Read at each
// DBInit, never written.
int ReplicaWaitMsSetting();

class ReadReplica {
public:
    // Why a read went to the licensing server.
    enum class Miss {
        None,
        Unreachable,     // no connection, or the replica stopped answering
        NotReplicating,  // its replication (either thread) is stopped
        Behind,          // it did not apply the last write within the bound
        NoPosition,      // the licensing server's position after the write could not be had
        ReadFailed,      // the statement itself failed on the replica
    };

    explicit ReadReplica(int waitMs = 2000) : waitMs_(waitMs) {}

    // After a change on the writing connection: its server's GTID position now, which the next read
    // waits for. A position that can't be had is asked again at that read.
    void noteWrite(cMySQL& primary);
    // A new list read (F5) tries the replica again after a miss; the reads that follow it (the trend)
    // go to the licensing server while that list read missed.
    void startOver() { skip_ = false; }
    bool skipping() const { return skip_; }
    // Before a read on the replica: true when it may serve it; false when the user cancelled the wait
    // (cancelled set) or with the miss noted. Silent: nothing is shown.
    bool ready(cMySQL& replica, cMySQL& primary, bool& cancelled);
    // The replica's statement failed (not cancelled): the read goes to the licensing server.
    void readFailed(cMySQL& replica);
    // The replica served a read: a spell of misses ends.
    void served();

    Miss miss() const { return miss_; }
    // The SQL log's record of the last miss, as an SQL comment: where the read went and why.
    QString logNote(const QString& replicaHost, const QString& primaryHost) const;
    // The window's note while the replica misses (empty while it serves).
    QString windowNote(const QString& replicaHost) const;
    bool writePending() const { return pending_; }

private:
    void missed(Miss why, const QString& detail);

    int waitMs_;
    bool pending_ = false;  // a write the replica has not been seen to apply
    QString position_;      // the licensing server's position after it; empty: ask at the read
    bool skip_ = false;
    Miss miss_ = Miss::None;
    QString detail_;
};

}  // namespace db

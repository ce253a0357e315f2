-- Every change of an account's journal gets the next number of that account's sequence, so a
-- pull can ask for what changed after the number it last saw. The counter row is updated in the
-- pushing transaction: on PostgreSQL its row lock orders the pushes of one account, so a number
-- a pull has seen is never followed by a smaller one committing later.
-- floor_seq: the newest number among tombstones dropped after their lifetime; a cursor below it
-- may miss a deletion and gets the whole journal instead.
-- A tombstone's lifetime counts from stored_at, when this service took the version (a deletion
-- pushed long after it was made lives as long as any other).
CREATE TABLE journal_sync (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    seq BIGINT NOT NULL,
    floor_seq BIGINT NOT NULL
);
-- Rows stored before this column count as older than any cursor: a client gets them in the
-- whole journal it pulls first.
ALTER TABLE journal_entries ADD COLUMN seq BIGINT NOT NULL DEFAULT 0;
ALTER TABLE journal_entries ADD COLUMN stored_at BIGINT NOT NULL DEFAULT 0;
UPDATE journal_entries SET stored_at = updated_at;
CREATE INDEX journal_entries_by_seq ON journal_entries (account_id, seq);
CREATE INDEX journal_tombstones ON journal_entries (account_id, stored_at) WHERE deleted = 1;

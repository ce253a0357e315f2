-- The cloud copy of each account's journal: per date the newest version, deletions kept as
-- tombstones so that an older copy pushed later cannot bring the day back.
CREATE TABLE journal_entries (
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    entry_date TEXT NOT NULL,
    score BIGINT NOT NULL,
    note TEXT NOT NULL,
    tag_names TEXT NOT NULL,
    deleted BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (account_id, entry_date)
);

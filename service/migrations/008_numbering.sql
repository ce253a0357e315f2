-- Numbers that concurrent writers must not share: a chat message's place in its account's
-- conversation, and a bottle's pick_key. Each is taken by updating one counter row in the
-- writing transaction, whose row lock on PostgreSQL makes the next writer wait for the number
-- instead of computing the same MAX() + 1 and failing on the unique index. A rolled-back write
-- gives its number back, so pick keys stay 1 … n without holes of their own.
CREATE TABLE chat_positions (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    last_position BIGINT NOT NULL
);
INSERT INTO chat_positions (account_id, last_position)
    SELECT account_id, MAX(position) FROM chat_messages GROUP BY account_id;

CREATE TABLE counters (
    name TEXT PRIMARY KEY,
    last_value BIGINT NOT NULL
);
INSERT INTO counters (name, last_value)
    SELECT 'bottle-pick-key', COALESCE(MAX(pick_key), 0) FROM bottles;

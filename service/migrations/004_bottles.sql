-- Drift bottles, their comments, likes, the authors' notifications and reports.
-- status: 'open' drifts; 'held' waits for review (content filter, crisis words);
-- 'hidden' was reported by enough people and waits for review; 'removed' is gone for good.
-- pick_key numbers the bottles 1, 2, 3 … in throwing order: a random pick draws a number and
-- takes the next drifting bottle from there, one index probe, each bottle about equally likely.
CREATE TABLE bottles (
    id TEXT PRIMARY KEY,
    author_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    content TEXT NOT NULL,
    status TEXT NOT NULL,
    held_reason TEXT NOT NULL DEFAULT '',
    pick_key BIGINT NOT NULL UNIQUE,
    created_at BIGINT NOT NULL
);
CREATE INDEX bottles_drifting ON bottles(status, pick_key);
CREATE INDEX bottles_by_author ON bottles(author_id);

CREATE TABLE bottle_comments (
    id TEXT PRIMARY KEY,
    bottle_id TEXT NOT NULL REFERENCES bottles(id) ON DELETE CASCADE,
    author_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    content TEXT NOT NULL,
    status TEXT NOT NULL,
    held_reason TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL
);
CREATE INDEX bottle_comments_by_bottle ON bottle_comments(bottle_id, created_at);
CREATE INDEX bottle_comments_by_author ON bottle_comments(author_id);

CREATE TABLE bottle_likes (
    bottle_id TEXT NOT NULL REFERENCES bottles(id) ON DELETE CASCADE,
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (bottle_id, account_id)
);
CREATE INDEX bottle_likes_by_account ON bottle_likes(account_id);

-- A notification names what happened, never who did it; actor_id is kept only so that deleting
-- that account takes its likes and comments out of other people's notifications too.
CREATE TABLE bottle_notifications (
    id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    bottle_id TEXT NOT NULL REFERENCES bottles(id) ON DELETE CASCADE,
    actor_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    preview TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX bottle_notifications_by_account ON bottle_notifications(account_id, created_at);
CREATE INDEX bottle_notifications_by_actor ON bottle_notifications(actor_id);

-- One report per reporter and target; reviewed_at is set when an operator has decided.
CREATE TABLE reports (
    target_type TEXT NOT NULL,
    target_id TEXT NOT NULL,
    reporter_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    reason TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    reviewed_at BIGINT,
    PRIMARY KEY (target_type, target_id, reporter_id)
);

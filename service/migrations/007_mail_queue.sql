-- Mail on its way: a request only adds a row here, in its own transaction, and the sender
-- delivers it afterwards, trying again later while the relay is down. A row is deleted once the
-- mail is delivered, or given up when its code would have expired anyway. next_attempt_at is
-- also how one instance claims a row: it moves the time on before it sends.
CREATE TABLE mail_queue (
    id TEXT PRIMARY KEY,
    recipient TEXT NOT NULL,
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    code TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    attempts BIGINT NOT NULL,
    next_attempt_at BIGINT NOT NULL
);
CREATE INDEX mail_queue_due ON mail_queue (next_attempt_at);

-- Each kept entry's text in a pull's answer, written by the push that stored it, so that a pull
-- joins stored texts instead of writing every entry again. NULL for tombstones, and for rows
-- stored before this column, until their next push.
ALTER TABLE journal_entries ADD COLUMN entry_json TEXT;

-- A report repeated from the same source within a short window is counted on its first row.
ALTER TABLE anomalies ADD COLUMN report_count INTEGER NOT NULL DEFAULT 1;
CREATE INDEX anomalies_source ON anomalies (client_address, logged_at);

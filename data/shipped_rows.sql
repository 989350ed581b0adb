-- Rows written into a new turnolux.db, right after its tables are created, in the same
-- transaction. Colours are TColor values 0x00BBGGRR (red is the low byte).

-- Recurrence kinds of day events; the date computation knows 1 to 5.
INSERT INTO EvTypes (Et_no, Et_name, Et_name_e) VALUES (1, 'Einmaliges Datum', 'One-off date');
INSERT INTO EvTypes (Et_no, Et_name, Et_name_e) VALUES (2, 'Jährliches Datum', 'Yearly date');
INSERT INTO EvTypes (Et_no, Et_name, Et_name_e) VALUES (3, 'Abstand zu Ostern', 'Days from Easter');
INSERT INTO EvTypes (Et_no, Et_name, Et_name_e) VALUES (4, 'Tage vor dem 4. Advent', 'Days before 4th Advent');
INSERT INTO EvTypes (Et_no, Et_name, Et_name_e) VALUES (5, 'Wochentag im Monat', 'Weekday of month');

-- Event arts: 1 = one marked day per year, 2 = a span of days drawn as a bar.
INSERT INTO EvArt (Ea_no, Ea_name, Ea_name_e) VALUES (1, 'Tagesereignis', 'Day event');
INSERT INTO EvArt (Ea_no, Ea_name, Ea_name_e) VALUES (2, 'Zeitraum', 'Period');

-- Groups 1 to 3 are permanent. Group 2 heads the printed sheet by default.
INSERT INTO EvGrp (Eg_no, Eg_name, Eg_color, Eg_free, Eg_name_e) VALUES (1, 'Feiertage', 255, 1, 'Public holidays');      -- red
INSERT INTO EvGrp (Eg_no, Eg_name, Eg_color, Eg_free, Eg_name_e) VALUES (2, 'Urlaub', 32768, 0, 'Vacations');             -- green
INSERT INTO EvGrp (Eg_no, Eg_name, Eg_color, Eg_free, Eg_name_e) VALUES (3, 'Sonstiges', 16711680, 0, 'Other');           -- blue

-- Shift kinds and a four-day rotation F, S, N, -. Crew n starts on n January, one day after
-- crew n-1, so on every day the four crews work four consecutive entries: every working kind
-- is covered each day.
INSERT INTO SArt (Sa_no, Sa_name, Sa_kz, Sa_frei) VALUES (1, 'Früh', 'F', 0);
INSERT INTO SArt (Sa_no, Sa_name, Sa_kz, Sa_frei) VALUES (2, 'Spät', 'S', 0);
INSERT INTO SArt (Sa_no, Sa_name, Sa_kz, Sa_frei) VALUES (3, 'Nacht', 'N', 0);
INSERT INTO SArt (Sa_no, Sa_name, Sa_kz, Sa_frei) VALUES (4, 'Frei', '-', 1);
INSERT INTO Schicht (Sa_no) VALUES (1);
INSERT INTO Schicht (Sa_no) VALUES (2);
INSERT INTO Schicht (Sa_no) VALUES (3);
INSERT INTO Schicht (Sa_no) VALUES (4);

-- The nationwide public holidays of Germany, day events (Ea_no 1) of the work-free group 1.
-- Yearly dates (Et_no 2): Ev_from = day, Ev_to = month, no leading zeros.
INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Neujahr', 2, 1, 1, '1', '1');
INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Tag der Arbeit', 2, 1, 1, '1', '5');
INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Tag der Deutschen Einheit', 2, 1, 1, '3', '10');
INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('1. Weihnachtstag', 2, 1, 1, '25', '12');
INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('2. Weihnachtstag', 2, 1, 1, '26', '12');
-- Days from Easter Sunday (Et_no 3): Ev_from = signed day count, Ev_to unused.
INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Karfreitag', 3, 1, 1, '-2', NULL);
INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Ostermontag', 3, 1, 1, '1', NULL);
INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Christi Himmelfahrt', 3, 1, 1, '39', NULL);
INSERT INTO Events (Ev_name, Et_no, Ea_no, Eg_no, Ev_from, Ev_to) VALUES ('Pfingstmontag', 3, 1, 1, '50', NULL);

-- Reasons for changes to single days. Cr_absent = 1: the crew does not work that day. Cr_mark is
-- the letter the sheet shows for an absence. Cr_credit: what an absence does to the hours of the
-- planned shift, 0 none, 1 credited, 2 counted as worked. The numbers never change (stored changes
-- name them); the user's own reasons are numbered from 1000. A file made before some of these rows
-- gets them on opening, and the UPDATE gives the credit to rows made before Cr_credit.
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (1, 'Urlaub', 'Vacation', 'U', 1, 1);
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (2, 'Krank', 'Sick', 'K', 1, 1);
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (3, 'Tausch', 'Swap', 'T', 0, 0);
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (4, 'Zusatzschicht', 'Extra shift', 'Z', 0, 0);
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (5, 'Frei', 'Day off', 'F', 1, 0);
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (6, 'Freizeitausgleich', 'Time off in lieu', 'A', 1, 0);
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (7, 'Schulung', 'Training', 'S', 1, 2);
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (8, 'Dienstreise', 'Business trip', 'D', 1, 2);
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (9, 'Kind krank', 'Child sick', 'C', 1, 0);
INSERT INTO ChReasons (Cr_no, Cr_name, Cr_name_e, Cr_mark, Cr_absent, Cr_credit) VALUES (10, 'Sonstiges', 'Other', 'O', 0, 0);
UPDATE ChReasons SET Cr_credit = CASE WHEN Cr_no IN (1, 2) THEN 1 WHEN Cr_no IN (7, 8) THEN 2 ELSE 0 END WHERE Cr_credit IS NULL;

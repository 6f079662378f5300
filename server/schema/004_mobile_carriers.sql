-- Mobile telephone carriers a user's cell phone can be with, and the mail domain through which
-- a text message reaches a number of theirs. One list for every organisation.
CREATE TABLE mobile_carriers (
    mobile_carrier_sys {{key}},
    carrier_name TEXT NOT NULL UNIQUE,
    email_domain TEXT NOT NULL DEFAULT ''
);
INSERT INTO mobile_carriers (carrier_name, email_domain) VALUES ('AT&T', 'txt.att.net');
INSERT INTO mobile_carriers (carrier_name, email_domain) VALUES ('Boost Mobile', 'sms.myboostmobile.com');
INSERT INTO mobile_carriers (carrier_name, email_domain) VALUES ('Cricket Wireless', 'sms.cricketwireless.net');
INSERT INTO mobile_carriers (carrier_name, email_domain) VALUES ('Google Fi', 'msg.fi.google.com');
INSERT INTO mobile_carriers (carrier_name, email_domain) VALUES ('Metro by T-Mobile', 'mymetropcs.com');
INSERT INTO mobile_carriers (carrier_name, email_domain) VALUES ('T-Mobile', 'tmomail.net');
INSERT INTO mobile_carriers (carrier_name, email_domain) VALUES ('US Cellular', 'email.uscc.net');
INSERT INTO mobile_carriers (carrier_name, email_domain) VALUES ('Verizon', 'vtext.com');

-- Operation log ("Restovologs.mdat"): one row per run, written by the
-- telemetry record. A new row reads as not sent.

CREATE TABLE IF NOT EXISTS estatistica (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Enviado     VARCHAR(1) DEFAULT 'N',
    MacAddress  VARCHAR(250),
    Usuario     VARCHAR(250),
    Owner       VARCHAR(250),
    OS          VARCHAR(250),
    ChipSet     VARCHAR(250),
    NB          VARCHAR(250),
    Status      VARCHAR(250),
    UltimaAcao  VARCHAR(150),
    SysVersion  VARCHAR(50),
    LOG         TEXT,
    protocolo   VARCHAR(255),
    ClienteNome VARCHAR(255),
    ClienteCPF  VARCHAR(255)
);

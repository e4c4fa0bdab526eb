-- Product catalogue ("restovo.mdb"): products, their groups, extra packages,
-- customization choices, the maker's notebook identities and the version.
-- Text widths are those the program declares for the fields (SQLite keeps
-- them as documentation; it does not cut or refuse longer text).

CREATE TABLE IF NOT EXISTS grupos (
    Id        INTEGER PRIMARY KEY AUTOINCREMENT,
    descricao VARCHAR(255)
);

CREATE TABLE IF NOT EXISTS produtos (
    ID          INTEGER PRIMARY KEY,
    CodProd     VARCHAR(10),
    Descricao   VARCHAR(150),
    Link_ISO    VARCHAR(250),
    Link_img    VARCHAR(250),
    IdBurnMode  INTEGER,
    ProductType INTEGER,
    Md5         VARCHAR(255),
    Grupo       INTEGER
);

CREATE INDEX IF NOT EXISTS produtos_grupo ON produtos (Grupo);

CREATE TABLE IF NOT EXISTS DownloadAux (
    Id        INTEGER PRIMARY KEY AUTOINCREMENT,
    IdProduto INTEGER,
    Url       VARCHAR(255),
    Md5       VARCHAR(255)
);

CREATE TABLE IF NOT EXISTS dbversion (
    idversion INTEGER
);

CREATE TABLE IF NOT EXISTS customization (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    codProd    VARCHAR(255),
    modelo     VARCHAR(255),
    url        VARCHAR(255),
    md5        VARCHAR(255),
    idburnmode VARCHAR(255)
);

CREATE TABLE IF NOT EXISTS wminotebooks (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    IdProduto  VARCHAR(255),
    WmiName    VARCHAR(255),
    WmiVersion VARCHAR(255),
    WmiSku     VARCHAR(255)
);

-- The two databases the program talks to: the in-house one (start-up flag, computers, staff)
-- and the licensing one (products, customers, privileges). Tests and the demo share it.

CREATE DATABASE IF NOT EXISTS qv_inhouse CHARACTER SET utf8mb4;
USE qv_inhouse;

CREATE TABLE IF NOT EXISTS config (
  id INT AUTO_INCREMENT PRIMARY KEY,
  skey VARCHAR(50) NOT NULL,
  svalue VARCHAR(255) NULL,
  KEY (skey)
);

CREATE TABLE IF NOT EXISTS user_mac (
  id INT AUTO_INCREMENT PRIMARY KEY,
  user_id VARCHAR(30) NOT NULL,
  mac_addr VARCHAR(12) NOT NULL,
  block TINYINT NOT NULL DEFAULT 0,
  KEY (mac_addr)
);

CREATE TABLE IF NOT EXISTS user (
  id VARCHAR(30) NOT NULL PRIMARY KEY,
  name VARCHAR(50) NOT NULL,
  password2 VARCHAR(40) NOT NULL,
  hidden TINYINT NOT NULL DEFAULT 0,
  dept VARCHAR(50) NULL
);

CREATE DATABASE IF NOT EXISTS app_admin CHARACTER SET euckr;
USE app_admin;

CREATE TABLE IF NOT EXISTS app (
  app_id INT NOT NULL PRIMARY KEY,
  app_name VARCHAR(50) NOT NULL
) CHARACTER SET euckr;

CREATE TABLE IF NOT EXISTS app_user (
  user_id VARCHAR(30) NOT NULL PRIMARY KEY,
  user_name VARCHAR(50) NOT NULL DEFAULT '',
  registdate DATETIME NULL,
  last_point INT NULL,
  hpno VARCHAR(20) NULL,
  email VARCHAR(100) NULL,
  hp_confirm CHAR(1) NULL,
  email_confirm CHAR(1) NULL,
  last_login DATETIME NULL
) CHARACTER SET euckr;

CREATE TABLE IF NOT EXISTS app_priv (
  user_id VARCHAR(30) NOT NULL,
  app_id INT NOT NULL,
  regdate DATE NULL,
  limitdate DATE NOT NULL,
  limituser INT NULL,
  extlmtuser INT NULL,
  use_demo TINYINT NOT NULL DEFAULT 0,
  app_dbsize VARCHAR(20) NULL,
  app_image_size VARCHAR(20) NULL,
  app_dbname VARCHAR(50) NULL,
  app_dbip VARCHAR(50) NULL,
  eorderlimit INT NULL,
  pgoptions VARCHAR(30) NULL,
  app_active CHAR(1) NULL,
  bigo VARCHAR(255) NULL,
  bigo2 VARCHAR(255) NULL,
  monfee DECIMAL(12,2) NULL,
  fee_diff_confirm INT NULL,
  dbcheckdate DATETIME NULL,
  pda_sock_ip VARCHAR(50) NULL,
  pda_sock_port DECIMAL(10,2) NULL,
  proversion VARCHAR(30) NULL,
  smartapp1_users INT NULL,
  smartapp2_users INT NULL,
  pda_r_use TINYINT NULL,
  hide_expire_msg CHAR(1) NULL,
  sales_name VARCHAR(30) NULL,
  smtorderlimit INT NULL,
  accountinglimit INT NULL,
  stopname VARCHAR(30) NOT NULL DEFAULT '',
  stop_reason VARCHAR(200) NOT NULL DEFAULT '',
  stopexcept TINYINT NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, app_id),
  KEY (limitdate)
) CHARACTER SET euckr;

-- Realistic sample data for the demo: staff and computers in the in-house database, and a few
-- hundred lapsed privileges over the last months in the licensing database.
SET NAMES utf8mb4;

USE qv_inhouse;
DELETE FROM config; DELETE FROM user_mac; DELETE FROM user;
INSERT INTO config (skey, svalue) VALUES ('sys1', '1'), ('notice', '점검 없음');
INSERT INTO user (id, name, password2, hidden, dept) VALUES
  ('kimjh', '김지훈', SHA1('demo1234'), 0, '고객지원'),
  ('leesy', '이서연', SHA1('demo1234'), 0, '고객지원'),
  ('parkmk', '박민규', SHA1('demo1234'), 1, '영업');

USE app_admin;
DELETE FROM app_priv; DELETE FROM app_user; DELETE FROM app;
INSERT INTO app (app_id, app_name) VALUES
  (1, '쿼린 유통'), (2, '쿼린 도매'), (3, '쿼린 회계'), (4, '쿼린 POS'), (5, '쿼린 모바일'), (6, '쿼린 쇼핑몰');

INSERT INTO app_user (user_id, user_name, registdate, last_point, hpno, email, hp_confirm, email_confirm, last_login)
WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 260)
SELECT CONCAT('cust', LPAD(n, 4, '0')),
       CONCAT(ELT(1 + n % 12, '김', '이', '박', '최', '정', '강', '조', '윤', '장', '임', '한', '오'),
              ELT(1 + (n DIV 12) % 10, '민준', '서윤', '도윤', '하은', '시우', '지유', '주원', '수아', '예준', '똠이'),
              ELT(1 + n % 5, ' 상회', ' 유통', '마트', ' 식자재', '')),
       DATE_SUB(NOW(), INTERVAL (60 + n % 700) DAY),
       (n * 37) % 5000,
       CONCAT('010-', LPAD((n * 7919) % 10000, 4, '0'), '-', LPAD((n * 104729) % 10000, 4, '0')),
       CONCAT('cust', n, '@example.co.kr'),
       IF(n % 3 = 0, 'N', 'Y'), IF(n % 4 = 0, 'N', 'Y'),
       DATE_SUB(NOW(), INTERVAL (n % 50) DAY)
FROM seq;

INSERT INTO app_priv (user_id, app_id, regdate, limitdate, limituser, extlmtuser, use_demo, app_dbsize,
  app_image_size, app_dbname, app_dbip, eorderlimit, pgoptions, app_active, bigo, bigo2, monfee,
  fee_diff_confirm, dbcheckdate, pda_sock_ip, pda_sock_port, proversion, smartapp1_users, smartapp2_users,
  pda_r_use, hide_expire_msg, sales_name, smtorderlimit, accountinglimit, stopname, stop_reason, stopexcept)
WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 360)
SELECT CONCAT('cust', LPAD(1 + (n - 1) % 260, 4, '0')),
       1 + (n DIV 260) * 3 + n % 3,
       DATE_SUB(CURDATE(), INTERVAL (400 + n) DAY),
       DATE_SUB(CURDATE(), INTERVAL (n * 7) % 120 DAY),
       1 + n % 10, n % 4, IF(n % 17 = 0, 1, 0),
       CAST(1024 * (50 + (n * 13) % 900) AS CHAR), CAST(1024 * (n % 300) AS CHAR),
       CONCAT('qr_', LPAD(n, 4, '0')), CONCAT('10.20.', n % 8, '.', 10 + n % 200), n % 5,
       CONCAT(n % 2, (n + 1) % 2, n % 3 DIV 2, 0, 0, LPAD(n % 13, 2, '0'), n % 2, LPAD(n % 40, 2, '0'),
              n % 2, '000', (n DIV 2) % 2, n % 3 DIV 2),
       IF(n % 11 = 0, 'N', 'Y'),
       IF(n % 4 = 0, '연장 문의 있음', ''), IF(n % 9 = 0, '세금계산서 별도 발행', ''),
       ELT(1 + n % 6, 33000, 55000, 77000, 110000, 165000, 22000) + IF(n % 10 = 0, 0.5, 0),
       IF(n % 8 = 0, -5000, 0), DATE_SUB(NOW(), INTERVAL (n % 30) DAY),
       IF(n % 5 = 0, CONCAT('10.30.1.', n % 250), ''), IF(n % 5 = 0, 9000 + n % 50, 0),
       CONCAT('3.', n % 9, '.', n % 20), n % 4, n % 3, IF(n % 7 = 0, 1, 0), IF(n % 13 = 0, '1', '0'),
       ELT(1 + n % 4, '정대리', '한과장', '오주임', '윤차장'), n % 6, n % 2,
       IF(n % 5 = 0, ELT(1 + n % 3, '김지훈', '이서연', '박민규'), ''),
       IF(n % 5 = 0, ELT(1 + n % 4, '폐업', '타사 프로그램으로 변경', '사용 빈도 낮음', '비용 부담'), ''),
       IF(n % 19 = 0, 1, 0)
FROM seq;

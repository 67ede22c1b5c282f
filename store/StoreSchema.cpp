#include "store/StoreSchema.h"

namespace ql::store_detail {

// Texts are TEXT (NULL when absent), numbers INTEGER, dates REAL seconds since 1970 UTC.
// No unique constraints: the data-access classes keep keys unique by delete-then-insert.
const char* const kStoreSchema = R"SQL(
CREATE TABLE IF NOT EXISTS "Msg_detail" (
  "Z_PK" INTEGER PRIMARY KEY, "account_id" TEXT, "content" TEXT, "videoContent" TEXT,
  "from_account_id" TEXT, "is_out" INTEGER, "is_readed" INTEGER, "sent_status" INTEGER,
  "msg_type" INTEGER, "receive_time" REAL, "to_id" TEXT, "to_type" INTEGER, "uuid" TEXT,
  "voice_length" INTEGER, "file_name" TEXT, "num" INTEGER);
CREATE INDEX IF NOT EXISTS "Msg_detail_conversation"
  ON "Msg_detail" ("account_id", "to_id", "receive_time", "uuid");
CREATE INDEX IF NOT EXISTS "Msg_detail_uuid" ON "Msg_detail" ("uuid");

CREATE TABLE IF NOT EXISTS "Msg_list" (
  "Z_PK" INTEGER PRIMARY KEY, "to_id" TEXT, "to_type" INTEGER, "account_id" TEXT,
  "modify_time" REAL, "contact_modify_time" REAL);
CREATE INDEX IF NOT EXISTS "Msg_list_peer" ON "Msg_list" ("account_id", "to_id");
CREATE INDEX IF NOT EXISTS "Msg_list_modify" ON "Msg_list" ("account_id", "modify_time");

CREATE TABLE IF NOT EXISTS "Msg_group" (
  "Z_PK" INTEGER PRIMARY KEY, "uuid" TEXT, "member_hash" TEXT, "name" TEXT, "type" INTEGER,
  "model" INTEGER);
CREATE INDEX IF NOT EXISTS "Msg_group_uuid" ON "Msg_group" ("uuid");
CREATE INDEX IF NOT EXISTS "Msg_group_hash" ON "Msg_group" ("member_hash");

CREATE TABLE IF NOT EXISTS "Msg_group_member" (
  "Z_PK" INTEGER PRIMARY KEY, "group_id" TEXT, "account_id" TEXT);
CREATE INDEX IF NOT EXISTS "Msg_group_member_pair" ON "Msg_group_member" ("group_id", "account_id");
CREATE INDEX IF NOT EXISTS "Msg_group_member_account" ON "Msg_group_member" ("account_id");

CREATE TABLE IF NOT EXISTS "Tavu_user" (
  "Z_PK" INTEGER PRIMARY KEY, "account_id" TEXT, "user_id" TEXT, "username" TEXT, "name" TEXT,
  "owner_type" INTEGER, "update_time" REAL, "ext_info" TEXT, "head_icon" TEXT);
CREATE INDEX IF NOT EXISTS "Tavu_user_account" ON "Tavu_user" ("account_id");

CREATE TABLE IF NOT EXISTS "Class_album" (
  "Z_PK" INTEGER PRIMARY KEY, "uuid" TEXT, "class_id" TEXT, "user_id" TEXT, "user_name" TEXT,
  "pics" TEXT, "pics_tip" TEXT, "creation_time" REAL, "out_time" REAL, "type" INTEGER,
  "status" INTEGER, "has_small_img" INTEGER, "has_big_img" INTEGER);
CREATE INDEX IF NOT EXISTS "Class_album_uuid" ON "Class_album" ("uuid");
CREATE INDEX IF NOT EXISTS "Class_album_class" ON "Class_album" ("class_id", "creation_time");
CREATE INDEX IF NOT EXISTS "Class_album_user" ON "Class_album" ("user_id", "status");

CREATE TABLE IF NOT EXISTS "Praise" (
  "Z_PK" INTEGER PRIMARY KEY, "class_id" TEXT, "top_id" TEXT, "top_user_id" TEXT,
  "reply_user_id" TEXT, "reply_user_name" TEXT, "creation_time" REAL);
CREATE INDEX IF NOT EXISTS "Praise_top" ON "Praise" ("top_id", "reply_user_id");

CREATE TABLE IF NOT EXISTS "Comment" (
  "Z_PK" INTEGER PRIMARY KEY, "uuid" TEXT, "words" TEXT, "class_id" TEXT, "top_id" TEXT,
  "top_user_id" TEXT, "reply_user_id" TEXT, "reply_user_name" TEXT, "creation_time" REAL);
CREATE INDEX IF NOT EXISTS "Comment_top" ON "Comment" ("top_id");

CREATE TABLE IF NOT EXISTS "Class_loop" (
  "Z_PK" INTEGER PRIMARY KEY, "uuid" TEXT, "class_id" TEXT, "user_id" TEXT, "user_name" TEXT,
  "pics" TEXT, "pics_tip" TEXT, "creation_time" REAL, "out_time" REAL, "type" INTEGER,
  "status" INTEGER);

CREATE TABLE IF NOT EXISTS "Column" (
  "Z_PK" INTEGER PRIMARY KEY, "column_id" TEXT, "title" TEXT, "remark" TEXT, "pic_url" TEXT,
  "content_url" TEXT, "creation_time" TEXT, "modify_time" TEXT, "publish_time" TEXT,
  "column_type" INTEGER, "need_token" INTEGER, "channer_place" INTEGER, "order_num" INTEGER,
  "content" TEXT, "source" TEXT, "third_part_url" TEXT, "status" INTEGER,
  "clicked_count" INTEGER, "source_author" TEXT, "account_id" TEXT, "nickname" TEXT,
  "app_pic" TEXT, "hash_code" TEXT, "detail_intro" TEXT, "module_id" TEXT, "cp_id" TEXT,
  "download_url" TEXT, "cp_type" INTEGER);
CREATE INDEX IF NOT EXISTS "Column_id" ON "Column" ("column_id", "account_id");
CREATE INDEX IF NOT EXISTS "Column_type" ON "Column" ("column_type", "account_id");

CREATE TABLE IF NOT EXISTS "Integral" (
  "Z_PK" INTEGER PRIMARY KEY, "user_id" TEXT, "creation_time" REAL, "reason" TEXT,
  "type" INTEGER, "score" TEXT, "total_score" TEXT);
CREATE INDEX IF NOT EXISTS "Integral_user" ON "Integral" ("user_id", "creation_time");

CREATE TABLE IF NOT EXISTS "Zel" (
  "Z_PK" INTEGER PRIMARY KEY, "uuid" TEXT, "user_id" TEXT, "type" INTEGER,
  "creation_time" REAL);
CREATE INDEX IF NOT EXISTS "Zel_user" ON "Zel" ("user_id", "creation_time");
)SQL";

}  // namespace ql::store_detail

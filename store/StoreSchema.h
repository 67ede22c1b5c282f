#pragma once
// The tables of the object store: one per entity, named as the entity, each column as its
// attribute, with a row key "Z_PK" and the indexes the data-access classes read through.
namespace ql::store_detail {

// Every statement that creates the current model, for an empty file.
extern const char* const kStoreSchema;

}  // namespace ql::store_detail

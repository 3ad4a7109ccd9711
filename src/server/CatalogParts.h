// The subsystems that add schema steps and procedures, one line each:
// SERIALS_SCHEMA_PART(add<Name>Schema), defined in src/server/schema/<Name>Schema.cpp.
// (Included twice by Catalog.cpp: once to declare, once to call.)
SERIALS_SCHEMA_PART(addBaseSchema)
SERIALS_SCHEMA_PART(addSysParaSchema)
SERIALS_SCHEMA_PART(addOperLogSchema)
SERIALS_SCHEMA_PART(addMarcDictSchema)
SERIALS_SCHEMA_PART(addMarcStoreSchema)
SERIALS_SCHEMA_PART(addLoginSchema)
SERIALS_SCHEMA_PART(addCodeTableSchema)
SERIALS_SCHEMA_PART(addMessageSchema)
SERIALS_SCHEMA_PART(addTicketSchema)
SERIALS_SCHEMA_PART(addPropNoSchema)
SERIALS_SCHEMA_PART(addSerialsBaseSchema)

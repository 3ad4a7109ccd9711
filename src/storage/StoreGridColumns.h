#pragma once
// The columns of the store grid spdStores as the batch change, the store list and the grid's
// events read them. The store grid's own module names the same columns by the same names;
// once both are in one tree this header gives way to it.

enum StoreGridColumn {
    kStoreCirculates = 1,
    kStoreLoca,
    kStoreTitle,
    kStoreVolume,
    kStorePrice,
    kStoreCallNo,
    kStorePropNo,
    kStoreBarcode,
    kStoreBookStat,
    kStoreSubLoca,
    kStoreKey,
    kStoreCarrier,
    kStoreGetMode,
    kStoreYear,
    kStoreDisLoca,
    kStoreMarcNo,
    kStoreFlag,
    kStorePeriId,
    kStoreInDate,
    kStoreWorker,
    kStoreColCount = kStoreWorker,
};

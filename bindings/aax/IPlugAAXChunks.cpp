/*
 * Keeps the plug-in's whole state as the single AAX chunk, at index 0 and under the plug-in's
 * unique id. The size and get calls each save a fresh state. Set loads a state, then brings the
 * host parameters and the editor in line with it. Compare matches a chunk's data against the live
 * state.
 */
#include <cstring>
#include <vector>

#include "bindings/aax/IPlugAAX.h"

AAX_Result IPlugAAX::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const {
  if (!chunkId) return AAX_ERROR_NULL_OBJECT;
  *chunkId = index == 0 ? static_cast<AAX_CTypeID>(GetUniqueId()) : 0;
  return index == 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_CHUNK_INDEX;
}

bool IPlugAAX::SaveChunkData(ByteBuffer& chunk) { return SaveState(chunk); }

AAX_Result IPlugAAX::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) {
  if (!size) return AAX_ERROR_NULL_OBJECT;
  if (chunkId != static_cast<AAX_CTypeID>(GetUniqueId())) {
    *size = 0;
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
  ByteBuffer chunk;
  // The size comes from saving a full state, so it matches GetChunk only if the state does not
  // change between the two calls.
  if (!SaveChunkData(chunk)) return AAX_ERROR_INVALID_CHUNK_ID;
  *size = static_cast<uint32_t>(chunk.Size());
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) {
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  if (chunkId != static_cast<AAX_CTypeID>(GetUniqueId())) return AAX_ERROR_INVALID_CHUNK_ID;
  if (chunk->fSize < 0) return AAX_ERROR_INVALID_ARGUMENT;
  ByteBuffer state;
  if (!SaveChunkData(state)) return AAX_ERROR_INVALID_CHUNK_ID;
  // The record has room for the size the host asked for, no more.
  if (state.Size() > chunk->fSize) return AAX_ERROR_INVALID_ARGUMENT;
  // fSize is rewritten to the bytes actually written, which may be fewer than the room given.
  chunk->fSize = state.Size();
  chunk->fChunkID = chunkId;
  if (state.Size() > 0) std::memcpy(chunk->fData, state.Data(), static_cast<size_t>(state.Size()));
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) {
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  if (chunkId != static_cast<AAX_CTypeID>(GetUniqueId())) return AAX_ERROR_INVALID_CHUNK_ID;
  if (chunk->fSize < 0) return AAX_ERROR_INVALID_ARGUMENT;
  ByteBuffer state;
  // The data is copied into a buffer first. A failed copy returns before anything is loaded.
  if (!state.PutBytes(chunk->fData, chunk->fSize)) return AAX_ERROR_INVALID_ARGUMENT;
  HostEditsMuted quiet;
  // A refused load returns before any host parameter or the editor is touched.
  if (LoadState(state, 0) < 0) return AAX_ERROR_PLUGIN_CHUNK_REJECTED;
  // The loop is bounded by ids_ too, so before EffectInit has made the ids no host parameter is
  // updated.
  for (int i = 0; i < NParams() && i < static_cast<int>(ids_.size()); ++i)
    if (AAX_IParameter* parameter = GetParameterByID(ParamId(i)))
      parameter->UpdateNormalizedValue(ParameterAt(i)->NormalizedValue());
  {
    EditorThenPlugLock lock(*this);
    PushParamsToEditor();
  }
  ++mNumPlugInChanges;
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) {
  if (!chunk || !isEqual) return AAX_ERROR_NULL_OBJECT;
  // A chunk with another id is answered as equal without its data being read.
  if (chunk->fChunkID != static_cast<AAX_CTypeID>(GetUniqueId())) {
    *isEqual = true;
    return AAX_SUCCESS;
  }
  // Copied out so the record's alignment does not matter; a last partial value is zero-padded
  // (a state's length need not be a multiple of 8), the form both products compare, and nothing
  // past the data is read.
  const size_t bytes = chunk->fSize > 0 ? static_cast<size_t>(chunk->fSize) : 0;
  // The count rounds up to whole doubles: 12 bytes give 2 values, with the last 4 bytes zero.
  const int count = static_cast<int>((bytes + sizeof(double) - 1) / sizeof(double));
  std::vector<double> values(static_cast<size_t>(count), 0.0);
  if (bytes > 0) std::memcpy(values.data(), chunk->fData, bytes);
  *isEqual = MatchesState(values.data(), count, 0);
  return AAX_SUCCESS;
}

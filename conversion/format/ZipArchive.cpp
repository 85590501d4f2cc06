/*
 * Builds every record of the archive in memory as little-endian bytes and hands it to the sink
 * through Put, which also advances the offset that later records point back to. The calls go in a
 * fixed order: BeginMember, AddDeflated for each piece, EndMember, and Finish once after the last
 * member. A call out of turn throws std::logic_error, while a sink that cannot write makes the
 * call return false. What each member adds to the running CRC and sizes stays in the member list,
 * from which its data descriptor and then the central directory are filled.
 */
#include "ZipArchive.h"

#include <algorithm>
#include <stdexcept>

namespace conversion {
namespace {

constexpr std::uint32_t LocalHeaderSignature = 0x0403'4B50;
constexpr std::uint32_t DataDescriptorSignature = 0x0807'4B50;
constexpr std::uint32_t CentralHeaderSignature = 0x0201'4B50;
constexpr std::uint32_t End64Signature = 0x0606'4B50;
constexpr std::uint32_t End64LocatorSignature = 0x0706'4B50;
constexpr std::uint32_t EndSignature = 0x0605'4B50;

// Version 2.0 reads deflated members, 4.5 ZIP64 records; the high byte of
// "version made by" is the host system, 0 for MS-DOS, whose attributes
// (all zero: a plain file) the external attributes are.
constexpr std::uint16_t VersionDeflate = 20;
constexpr std::uint16_t VersionZip64 = 45;
constexpr std::uint16_t FlagDataDescriptor = 0x0008;
constexpr std::uint16_t MethodDeflate = 8;
// MS-DOS time and date: 00:00:00 on 1980-01-01 (year 0 from 1980, month 1,
// day 1).
constexpr std::uint16_t DosTime = 0;
// The year sits from bit 9, the month from bit 5 and the day in the low five bits, so this is 32 +
// 1 = 33 (0x0021).
constexpr std::uint16_t DosDate = (0 << 9) | (1 << 5) | 1;
constexpr std::uint16_t Zip64ExtraId = 0x0001;
// A field with all its bits set tells the reader that the real value is in a ZIP64 record.
constexpr std::uint32_t Marker32 = 0xFFFF'FFFF;
constexpr std::uint16_t Marker16 = 0xFFFF;

// Little-endian fields of a record.
class TRecord {
public:
    TRecord& U16(std::uint64_t value) { return Le(value, 2); }
    TRecord& U32(std::uint64_t value) { return Le(value, 4); }
    TRecord& U64(std::uint64_t value) { return Le(value, 8); }
    TRecord& Text(const std::string& text) {
        Bytes.insert(Bytes.end(), text.begin(), text.end());
        return *this;
    }
    TRecord& Append(const std::vector<unsigned char>& bytes) {
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    std::vector<unsigned char> Bytes;

private:
    // Lowest byte first: the value 0x04034B50 in four bytes gives 50 4B 03 04. Bits above the
    // width are dropped without notice, so a value too large for its field has to be replaced by a
    // marker before it comes here.
    TRecord& Le(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) Bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        return *this;
    }
};

std::uint16_t NameLength(const std::string& name) {
    if (name.size() > 0xFFFF) throw std::length_error("a zip member's name is longer than 65,535 bytes");
    return static_cast<std::uint16_t>(name.size());
}

}  // namespace

// The sink is kept by reference and has to outlive the writer.
TZipWriter::TZipWriter(TByteSink& sink, TZipLimits limits) : Sink(sink), Limits(limits) {}

bool TZipWriter::Put(const std::vector<unsigned char>& bytes) { return Put(bytes.data(), bytes.size()); }

// The offset moves only after a successful write, and an empty run never reaches the sink.
bool TZipWriter::Put(const void* data, std::size_t count) {
    if (count == 0) return true;
    if (!Sink.Write(data, count)) return false;
    Offset += count;
    return true;
}

bool TZipWriter::BeginMember(const std::string& name, std::uint64_t maxBytes) {
    if (Open) throw std::logic_error("a zip member began before the last one ended");
    TMember member;
    member.Name = name;
    member.HeaderOffset = Offset;
    // Decided from the promised maximum, since the local header goes out before the real sizes are
    // known.
    member.Zip64 = Needs64(maxBytes);
    // The sizes come in the data descriptor; a ZIP64 member's local header
    // holds the ZIP64 extra field with both sizes, zero for now.
    TRecord header;
    header.U32(LocalHeaderSignature)
        .U16(member.Zip64 ? VersionZip64 : VersionDeflate)
        .U16(FlagDataDescriptor)
        .U16(MethodDeflate)
        .U16(DosTime)
        .U16(DosDate)
        .U32(0)
        .U32(member.Zip64 ? Marker32 : 0)
        .U32(member.Zip64 ? Marker32 : 0)
        .U16(NameLength(name))
        .U16(member.Zip64 ? 20 : 0)
        .Text(name);
    // The 20 bytes announced above: 2 for the id, 2 for the length and 16 for the two sizes.
    if (member.Zip64) header.U16(Zip64ExtraId).U16(16).U64(0).U64(0);
    // Reached only when NameLength has accepted the name, so a name that is too long leaves no
    // half-begun member behind.
    Members.push_back(std::move(member));
    Open = true;
    return Put(header.Bytes);
}

bool TZipWriter::AddDeflated(const void* data, std::size_t count, std::uint32_t crc, std::uint64_t rawCount) {
    if (!Open) throw std::logic_error("deflated bytes came outside a zip member");
    TMember& member = Members.back();
    // The CRC starts at 0, and combining 0 with the first piece's CRC gives that CRC unchanged.
    member.Crc = ZipCrc32Combine(member.Crc, crc, rawCount);
    member.Raw += rawCount;
    member.Deflated += count;
    // Checked before the bytes are written: a member begun without ZIP64 has only 4-byte sizes in
    // its data descriptor.
    if (!member.Zip64 && (Needs64(member.Raw) || Needs64(member.Deflated)))
        throw std::length_error("a zip member grew past the size it was begun with");
    return Put(data, count);
}

bool TZipWriter::EndMember() {
    if (!Open) throw std::logic_error("a zip member ended that had not begun");
    Open = false;
    const TMember& member = Members.back();
    TRecord descriptor;
    descriptor.U32(DataDescriptorSignature).U32(member.Crc);
    // The descriptor's width has to match the local header: 24 bytes in all for a ZIP64 member, 16
    // for any other.
    if (member.Zip64) {
        descriptor.U64(member.Deflated).U64(member.Raw);
    } else {
        descriptor.U32(member.Deflated).U32(member.Raw);
    }
    return Put(descriptor.Bytes);
}

bool TZipWriter::AddMember(const std::string& name, std::string_view bytes, TPieceDeflater& deflater) {
    Piece.resize(TPieceDeflater::Bound(bytes.size()));
    const std::size_t deflated = deflater.Deflate(bytes.data(), bytes.size(), true, Piece.data());
    // Deflating can make short or dense data longer, so the larger of the two sizes is the
    // maximum. The chain stops at the first step that fails.
    return BeginMember(name, std::max<std::uint64_t>(bytes.size(), deflated)) &&
           AddDeflated(Piece.data(), deflated, ZipCrc32(bytes.data(), bytes.size()), bytes.size()) && EndMember();
}

bool TZipWriter::Finish() {
    if (Open) throw std::logic_error("the zip archive ended inside a member");
    // Taken before the directory is written, as Put then moves the offset past it.
    const std::uint64_t directoryOffset = Offset;
    TRecord directory;
    for (const TMember& member : Members) {
        // A ZIP64 member keeps both sizes in its extra field, as its local
        // header does; any other value that does not fit goes there too.
        const bool sizes64 = member.Zip64 || Needs64(member.Raw) || Needs64(member.Deflated);
        const bool offset64 = Needs64(member.HeaderOffset);
        TRecord extra;
        // The extra field holds only the values whose own fields carry a marker, in the order raw
        // size, deflated size, offset. With all three it has 24 bytes of data, and 28 with its id
        // and length.
        if (sizes64) extra.U64(member.Raw).U64(member.Deflated);
        if (offset64) extra.U64(member.HeaderOffset);
        const bool zip64 = sizes64 || offset64;
        const std::uint16_t version = zip64 ? VersionZip64 : VersionDeflate;
        directory.U32(CentralHeaderSignature)
            .U16(version)
            .U16(version)
            .U16(FlagDataDescriptor)
            .U16(MethodDeflate)
            .U16(DosTime)
            .U16(DosDate)
            .U32(member.Crc)
            .U32(sizes64 ? Marker32 : member.Deflated)
            .U32(sizes64 ? Marker32 : member.Raw)
            .U16(NameLength(member.Name))
            .U16(zip64 ? 4 + extra.Bytes.size() : 0)
            .U16(0)   // comment length
            .U16(0)   // disk number
            .U16(0)   // internal attributes
            .U32(0)   // external attributes
            .U32(offset64 ? Marker32 : member.HeaderOffset)
            .Text(member.Name);
        if (zip64) directory.U16(Zip64ExtraId).U16(extra.Bytes.size()).Append(extra.Bytes);
    }
    if (!Put(directory.Bytes)) return false;
    const std::uint64_t directorySize = directory.Bytes.size();
    const std::uint64_t count = Members.size();
    // 65,534 members still fit; 65,535 is the marker itself and so needs the ZIP64 records.
    const bool count64 = count >= Limits.Field16;
    const bool size64 = Needs64(directorySize);
    const bool offset64 = Needs64(directoryOffset);
    TRecord end;
    if (count64 || size64 || offset64) {
        // The directory is already written, so this is where the ZIP64 end record starts; the
        // locator after it leads a reader back here.
        const std::uint64_t end64Offset = Offset;
        end.U32(End64Signature)
            .U64(44)  // the bytes of the record after this field
            .U16(VersionZip64)
            .U16(VersionZip64)
            .U32(0)
            .U32(0)
            .U64(count)
            .U64(count)
            .U64(directorySize)
            .U64(directoryOffset);
        end.U32(End64LocatorSignature).U32(0).U64(end64Offset).U32(1);
    }
    end.U32(EndSignature)
        .U16(0)
        .U16(0)
        .U16(count64 ? Marker16 : count)
        .U16(count64 ? Marker16 : count)
        .U32(size64 ? Marker32 : directorySize)
        .U32(offset64 ? Marker32 : directoryOffset)
        .U16(0);  // comment length
    return Put(end.Bytes);
}

}  // namespace conversion

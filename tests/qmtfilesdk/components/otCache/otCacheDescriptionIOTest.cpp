/*
 * Checks the XML description of a cache in both directions. One test writes a description and
 * reads it back through a second object; the others feed hand-written XML to readFile or give
 * writeFile values it must refuse. Each test works in its own CacheTestFolder, so the folder
 * listing also shows whether a write left anything behind.
 */
#include "components/otCache/otCacheDescriptionIO.h"

#include "CacheTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Wraps the attributes in a single channel0 element; the caller supplies them already quoted, as
// they go into the XML unchanged.
std::string Channel(const std::string& attributes)
{
    return "<Channels><channel0 " + attributes + "/></Channels>";
}

// Holds the attributes of a channel that reads successfully. The failing rows below leave out
// StartTime or give a SamplingRate that is not a number.
const char* const kFullChannel = "ChannelName=\"p\" ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"Points\" "
                                 "SamplingType=\"Regular\" SamplingRate=\"250\" StartTime=\"0\" EndTime=\"500\"";
} // namespace

TEST(otCacheDescriptionIOTest, WrittenDescriptionReadsBack)
{
    CacheTestFolder folder;
    const std::string path = folder.File("walk.xml");
    otCacheDescriptionIO out(U(path));
    out.setCacheType(otCacheDescriptionIO::kOneFile);
    // The negative start puts a minus sign next to the dash that separates the two ends of a
    // range.
    out.setStartEnd(-250, 750);
    out.fTimePerFrame = 250;
    out.setCacheFileVersion(U("2.0"));
    // The characters <, > and & have a meaning in XML, so they must be escaped on writing and come
    // back unchanged.
    out.addHeaderInfo(U("made by <tests> & co"));
    // The name ends in a two-byte UTF-8 character, and the channel is irregular with rate 0, so
    // its range cannot be derived from a step.
    out.addChannel(U("left\xc3\xa9"), otCacheData::kDoubleVectorArray, U("Points"), otCacheChannel::kIrregular, 0, -250,
                   750);
    out.addChannel(U("right"), otCacheData::kFloatVectorArray, U("Points"), otCacheChannel::kRegular, 250, 0, 500);
    ASSERT_TRUE(out.writeFile());
    EXPECT_EQ(std::vector<std::string>{"walk.xml"}, folder.Names()) << "no temporary file is left";

    // A separate object does the reading, so the values checked below can only come from the file.
    otCacheDescriptionIO in(U(path));
    ASSERT_TRUE(in.readFile());
    EXPECT_EQ(otCacheDescriptionIO::kOneFile, in.cacheType());
    EXPECT_EQ(-250, in.startTime());
    EXPECT_EQ(750, in.endTime());
    EXPECT_EQ(250, in.fTimePerFrame);
    EXPECT_STREQ("2.0", in.fileVersion().asUTF8());
    ASSERT_EQ(1u, in.headerInfoCount());
    otString::IString text;
    in.headerInfo(0, text);
    EXPECT_STREQ("made by <tests> & co", text.asUTF8());
    ASSERT_EQ(2u, in.numChannels());
    in.channelName(0, text);
    EXPECT_STREQ("left\xc3\xa9", text.asUTF8());
    otCacheData::otCacheDataType type = otCacheData::kUnknownData;
    in.channelType(1, type);
    EXPECT_EQ(otCacheData::kFloatVectorArray, type);
    EXPECT_EQ(otCacheChannel::kIrregular, in.samplingType(0));
    EXPECT_EQ(250, in.samplingRate(1));
    EXPECT_EQ(500, in.channelEndTime(1));
    // The valid indexes are 0 and 1; for index 2 the end time is reported as -1.
    EXPECT_EQ(-1, in.channelEndTime(2));
}

TEST(otCacheDescriptionIOTest, ReadAcceptsOnlyWellFormedDescriptions)
{
    struct Case
    {
        const char* what;
        // A range such as -500--250 has a sign, a separator and another sign: start -500, end
        // -250. A lone 0 has no second end and is refused.
        std::string body;
        bool readable;
    } cases[] = {
        {"both roots", "<Corvanta_Cache_File><cacheType Type=\"OneFilePerFrame\"/></Corvanta_Cache_File>", true},
        {"older root", "<Orvel_Cache_File><cacheType Type=\"OneFile\"/></Orvel_Cache_File>", true},
        {"other root", "<Cache><cacheType Type=\"OneFile\"/></Cache>", false},
        {"type word case", "<Corvanta_Cache_File><cacheType Type=\"onefileperframe\"/></Corvanta_Cache_File>", false},
        {"type missing", "<Corvanta_Cache_File><cacheType/></Corvanta_Cache_File>", false},
        {"channel", "<Corvanta_Cache_File>" + Channel(kFullChannel) + "</Corvanta_Cache_File>", true},
        {"no start time",
         "<Corvanta_Cache_File>" +
             Channel("ChannelName=\"p\" ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"\" "
                     "SamplingType=\"Regular\" SamplingRate=\"250\" EndTime=\"500\"") +
             "</Corvanta_Cache_File>",
         false},
        {"rate not a number",
         "<Corvanta_Cache_File>" +
             Channel("ChannelName=\"p\" ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"\" "
                     "SamplingType=\"Regular\" SamplingRate=\"fast\" StartTime=\"0\" EndTime=\"500\"") +
             "</Corvanta_Cache_File>",
         false},
        {"range", "<Corvanta_Cache_File><time Range=\"-500--250\"/></Corvanta_Cache_File>", true},
        {"bad range", "<Corvanta_Cache_File><time Range=\"0\"/></Corvanta_Cache_File>", false},
        {"not xml", "<Corvanta_Cache_File>", false},
    };
    CacheTestFolder folder;
    // Each row overwrites the same d.xml and reads it with a new object, so no state carries over
    // from the row before.
    for (const Case& c : cases) {
        folder.Write("d.xml", "<?xml version=\"1.0\"?>" + c.body);
        otCacheDescriptionIO in(U(folder.File("d.xml")));
        EXPECT_EQ(c.readable, in.readFile()) << c.what;
    }
}

TEST(otCacheDescriptionIOTest, EntitiesAreNotExpandedNorFetched)
{
    CacheTestFolder folder;
    folder.Write("secret.txt", "secret");
    folder.Write("d.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                              folder.File("secret.txt") +
                              "\">]>\n<Corvanta_Cache_File><extra>&x;</extra></Corvanta_Cache_File>");
    otCacheDescriptionIO in(U(folder.File("d.xml")));
    // Refusing the file is as acceptable as reading it; the test fails only if the text of the
    // other file shows up in the header information.
    if (in.readFile()) {
        otString::IString text;
        in.headerInfo(0, text);
        EXPECT_EQ(std::string::npos, std::string(text.asUTF8()).find("secret"));
    }
}

TEST(otCacheDescriptionIOTest, UnknownTypeOrSamplingRefusesTheWrite)
{
    CacheTestFolder folder;
    otCacheDescriptionIO bad(U(folder.File("d.xml")));
    bad.setCacheType(0);
    EXPECT_FALSE(bad.writeFile());
    otCacheDescriptionIO badChannel(U(folder.File("d.xml")));
    badChannel.setCacheType(otCacheDescriptionIO::kOneFile);
    // The cache type is valid here, so the sampling value 7 is what makes the write fail.
    badChannel.addChannel(U("p"), otCacheData::kFloatVectorArray, U(""),
                          static_cast<otCacheChannel::otCacheSamplingType>(7), 0, 0, 0);
    EXPECT_FALSE(badChannel.writeFile());
    // Neither refused write may leave a description or a temporary file in the folder.
    EXPECT_TRUE(folder.Names().empty());
}

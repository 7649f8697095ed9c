/*
 * Tests binding operators, which compute a value from named inputs, and the function registry
 * behind them. A test adds an operator to the implementation, gives it inputs that come from a
 * property of the material, another operator or a constant, and calls Evaluate, which hands out a
 * type and a newly made value. Result takes both and frees the value. The tests cover the
 * functions' arithmetic, refused input such as operators that depend on themselves, and what
 * happens when the functions are unregistered.
 */
#include "scene/shading/VQmtBindingOperator.h"

#include "../attributes/AttributeTestSupport.h"
#include "object/datatypes/QmtValueServices.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtAddBOF.h"
#include "scene/shading/VQmtBindingTable.h"
#include "scene/shading/VQmtConstantEntryView.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtOperatorEntryView.h"
#include "scene/shading/VQmtPropertyEntryView.h"
#include "scene/shading/VQmtSemanticEntryView.h"
#include "scene/shading/VQmtSurfacePhong.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace attrtest;

namespace {

// A value that an evaluation hands out, freed whatever the call answered.
struct Result
{
    // The type must stay paired with the value, because qmtDestroy needs it to free the memory.
    // Use one Result per successful evaluation: a second value would overwrite the pointer and the
    // first would never be freed.
    EQmtType mType = eQmtUndefined;
    void* mValue = nullptr;
    ~Result()
    {
        if (mValue != nullptr) {
            qmtDestroy(mType, mValue);
        }
    }
    // The accessors cast without looking at mType, so check the type first unless the function's
    // result type is known.
    float AsFloat() const { return *static_cast<float*>(mValue); }
    int AsInt() const { return *static_cast<int*>(mValue); }
    const double* AsDoubles() const { return static_cast<const double*>(mValue); }
};

class BindingOperatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mMaterial = VQmtSurfacePhong::Create(mManager.get(), "material");
        mImplementation = VQmtImplementation::Create(mManager.get(), "implementation");
        mMaterial->AddImplementation(mImplementation);
    }

    // An entry of the operator: input name, where it comes from and of which
    // kind ("property", "operator" or "constant").
    static void Input(VQmtBindingOperator* op, const char* name, const char* kind, const char* source)
    {
        // A new entry is added even when the operator already has an input of that name; nothing
        // is replaced.
        VQmtBindingTableEntry* entry = op->AddNewEntry();
        // The destination side names the operator's input, and the view below fills the source
        // side.
        entry->SetDestination(name);
        const std::string k(kind);
        if (k == "property") {
            VQmtPropertyEntryView(entry, true, true).SetProperty(source);
        } else if (k == "operator") {
            VQmtOperatorEntryView(entry, true, true).SetOperatorName(source);
        } else {
            VQmtConstantEntryView(entry, true, true).SetConstantName(source);
        }
    }

    template <class T>
    void Constant(const char* name, const VQmtDataType& type, const T& value)
    {
        // The constant is a property of the implementation's constants object, where entries of
        // the kind "constant" look it up by name.
        VQmtTypedProperty<T> constant(VQmtProperty::Create(mImplementation->GetConstants(), name, type, ""));
        // A fatal assertion leaves this helper but not the test that called it, so the test goes
        // on without the constant.
        ASSERT_TRUE(constant.IsValid());
        constant.Set(value);
    }

    ManagerPtr mManager = MakeManager();
    VQmtSurfacePhong* mMaterial = nullptr;
    VQmtImplementation* mImplementation = nullptr;
};

TEST_F(BindingOperatorTest, TableBindsAChannelAndAnOperatorMultipliesTwoEntries)
{
    VQmtBindingTable* root = mImplementation->AddNewTable("root", "shader");
    VQmtBindingTableEntry* binding = root->AddNewEntry();
    VQmtPropertyEntryView(binding, true, true).SetProperty(VQmtSurfaceMaterial::sDiffuse);
    // The false here puts the semantic on the destination side, while the property above is the
    // source. The lookup by source name then leads to diffuseColor.
    VQmtSemanticEntryView(binding, false, true).SetSemantic("diffuseColor");
    EXPECT_STREQ("diffuseColor", root->GetEntryForSource("DiffuseColor")->GetDestination());

    mMaterial->Shininess.Set(8.0);
    Constant("Scale", DTDouble, 0.5);
    VQmtBindingOperator* product = mImplementation->AddNewBindingOperator("product", "MultiplyOp");
    // Shininess is reached by its property name, ShininessExponent. The product is 8.0 * 0.5 = 4.0
    // and comes out as a float although both inputs are doubles.
    Input(product, "X", "property", "ShininessExponent");
    Input(product, "Y", "constant", "Scale");
    Result result;
    ASSERT_TRUE(product->Evaluate(mMaterial, &result.mType, &result.mValue));
    EXPECT_EQ(eQmtFloat, result.mType);
    EXPECT_FLOAT_EQ(4.0f, result.AsFloat());

    // An operator entry takes the other operator's result as its value.
    VQmtBindingOperator* sum = mImplementation->AddNewBindingOperator("sum", "AddOp");
    Input(sum, "X", "operator", "product");
    Input(sum, "Y", "constant", "Scale");
    Result total;
    ASSERT_TRUE(sum->Evaluate(mMaterial, &total.mType, &total.mValue));
    // The product's 4.0 plus the constant 0.5.
    EXPECT_FLOAT_EQ(4.5f, total.AsFloat());
}

TEST_F(BindingOperatorTest, OperatorsThatReachThemselvesAreRefused)
{
    VQmtBindingOperator* self = mImplementation->AddNewBindingOperator("self", "AddOp");
    Input(self, "X", "operator", "self");
    Input(self, "Y", "constant", "missing");
    Result result;
    EXPECT_FALSE(self->Evaluate(mMaterial, &result.mType, &result.mValue));

    // A loop over two operators: neither names itself, so a check of an operator's own inputs
    // alone would miss it.
    VQmtBindingOperator* ping = mImplementation->AddNewBindingOperator("ping", "AssignOp");
    VQmtBindingOperator* pong = mImplementation->AddNewBindingOperator("pong", "AssignOp");
    Input(ping, "X", "operator", "pong");
    Input(pong, "X", "operator", "ping");
    EXPECT_FALSE(ping->Evaluate(mMaterial, &result.mType, &result.mValue));
    // A long chain stops at its nesting bound instead of exhausting the stack.
    Constant("Seed", DTDouble, 2.0);
    // link0 depends on link1 and so on up to link999, which reads the constant. Evaluating link0
    // would nest through 1000 operators and is refused; link900 nests through 100 and succeeds.
    const int length = 1000;
    for (int i = 0; i < length; ++i) {
        VQmtBindingOperator* link =
            mImplementation->AddNewBindingOperator(("link" + std::to_string(i)).c_str(), "AssignOp");
        if (i + 1 < length) {
            Input(link, "X", "operator", ("link" + std::to_string(i + 1)).c_str());
        } else {
            Input(link, "X", "constant", "Seed");
        }
    }
    EXPECT_FALSE(mImplementation->GetOperatorByTargetName("link0")->Evaluate(mMaterial, &result.mType, &result.mValue));
    Result shortChain;
    ASSERT_TRUE(mImplementation->GetOperatorByTargetName("link900")->Evaluate(mMaterial, &shortChain.mType,
                                                                              &shortChain.mValue));
    // AssignOp hands on its input's type, so the double survives the whole chain.
    EXPECT_EQ(eQmtDouble, shortChain.mType);

    // The refusal leaves the operators usable.
    Constant("One", DTDouble, 1.0);
    // Adds a second entry for Y, now with a constant that exists. X still leads back to the
    // operator, so it refuses again, and the null value shows that there is nothing to free.
    Input(self, "Y", "constant", "One");
    EXPECT_FALSE(self->Evaluate(mMaterial, &result.mType, &result.mValue));
    EXPECT_EQ(nullptr, result.mValue);
}

TEST_F(BindingOperatorTest, InputsThatCannotBeEvaluated)
{
    VQmtBindingOperator* add = mImplementation->AddNewBindingOperator("add", "AddOp");
    Result result;
    EXPECT_FALSE(add->Evaluate(mMaterial, &result.mType, &result.mValue)); // no inputs
    Input(add, "X", "property", "Lcl Translation");                        // no such property
    // EvaluateEntry works out a single input by name. It answers false both for an input whose
    // source is not found and for a name that has no entry.
    EXPECT_FALSE(add->EvaluateEntry(mMaterial, "X", &result.mType, &result.mValue));
    EXPECT_FALSE(add->EvaluateEntry(mMaterial, "Missing", &result.mType, &result.mValue));
    EXPECT_FALSE(add->Evaluate(nullptr, &result.mType, &result.mValue));

    // An operator outside any implementation has no constants.
    VQmtBindingOperator* loose = VQmtBindingOperator::Create(mManager.get(), "loose");
    loose->FunctionName.Set(VString("AssignOp"));
    Input(loose, "X", "constant", "Scale");
    EXPECT_FALSE(loose->Evaluate(mMaterial, &result.mType, &result.mValue));
    // Freeing a null value must do nothing, so callers may pass on what a refused evaluation left
    // behind.
    loose->FreeEvaluationResult(eQmtDouble, nullptr);

    // An unknown function name finds nothing; the function, once made, stays.
    loose->FunctionName.Set(VString("addop"));
    EXPECT_FALSE(loose->Evaluate(mMaterial, &result.mType, &result.mValue));
    VQmtBindingOperator* assign = mImplementation->AddNewBindingOperator("assign", "AssignOp");
    Input(assign, "X", "property", "ShininessExponent");
    ASSERT_TRUE(assign->Evaluate(mMaterial, &result.mType, &result.mValue));
    EXPECT_EQ(eQmtDouble, result.mType);
    // Evaluate has already run with AssignOp, so the new name is not looked up and the old
    // function answers.
    assign->FunctionName.Set(VString("NoSuchFunction"));
    Result again;
    EXPECT_TRUE(assign->Evaluate(mMaterial, &again.mType, &again.mValue));
}

TEST_F(BindingOperatorTest, FunctionsComputeFromTheirInputs)
{
    Constant("a", DTDouble, 5.0);
    Constant("b", DTInteger, 3);
    Constant("half", DTFloat, 1.5f);
    Constant("two", DTInteger, 2);
    Constant("angle", DTDouble, 180.0);
    Constant("one", DTInteger, 1);
    Constant("zero", DTInteger, 0);
    Constant("twoText", DTString, VString("2"));
    Constant("falseText", DTString, VString("false"));
    Constant("twoNine", DTDouble, 2.9);
    Constant("chosen", DTDouble, 7.0);
    Constant("fallback", DTDouble, 9.0);
    Constant("dist", DTDistance, qmtDistance(150.0f, "cm"));
    // 2.54 cm is one inch: AddOp reads a distance in inches and gets 1.0, whereas MultiplyDistOp
    // reads it in metres, so 150 cm times 2 gives 3.0.
    Constant("inch", DTDistance, qmtDistance(2.54f, "cm"));

    struct Case
    {
        const char* mFunction;
        std::vector<std::pair<const char*, const char*>> mInputs;
        bool mOk;
        float mValue;
    };
    // SwitchOperator turns its switch into an integer, so the text 2 and the number 2.9 both pick
    // case_2. Without a matching case it takes default, and without that it fails. MultiplyDistOp
    // with an X that is no distance succeeds with 0. A ConditionalOperator without a predicate
    // answers false, yet if a value comes out all the same it must be the 9 of ifFalse.
    const Case cases[] = {
        {"AddOp", {{"X", "half"}, {"Y", "two"}}, true, 3.5f},
        {"AddOp", {{"X", "inch"}, {"Y", "zero"}}, true, 1.0f},
        {"SubstractOp", {{"X", "a"}, {"Y", "b"}}, true, 2.0f},
        {"MultiplyOp", {{"X", "a"}, {"Y", "b"}}, true, 15.0f},
        {"MultiplyDistOp", {{"X", "dist"}, {"Y", "two"}}, true, 3.0f},
        {"MultiplyDistOp", {{"X", "a"}, {"Y", "two"}}, true, 0.0f},
        {"OneOverXOp", {{"X", "two"}}, true, 0.5f},
        {"PowerOp", {{"X", "two"}, {"Y", "b"}}, true, 8.0f},
        {"DegreeToRadian", {{"X", "angle"}}, true, 3.1415927f},
        {"SwitchOperator", {{"switch", "twoText"}, {"case_2", "chosen"}, {"default", "fallback"}}, true, 7.0f},
        {"SwitchOperator", {{"switch", "twoNine"}, {"case_2", "chosen"}}, true, 7.0f},
        {"SwitchOperator", {{"switch", "one"}, {"case_2", "chosen"}, {"default", "fallback"}}, true, 9.0f},
        {"SwitchOperator", {{"switch", "one"}, {"case_2", "chosen"}}, false, 0.0f},
        {"ConditionalOperator",
         {{"predicate", "falseText"}, {"ifTrue", "chosen"}, {"ifFalse", "fallback"}},
         true,
         9.0f},
        {"ConditionalOperator", {{"predicate", "one"}, {"ifTrue", "chosen"}, {"ifFalse", "fallback"}}, true, 7.0f},
        {"ConditionalOperator", {{"ifTrue", "chosen"}, {"ifFalse", "fallback"}}, false, 9.0f},
        {"SpotDistributionChooser", {{"X", "one"}}, true, 4.0f},
        {"SpotDistributionChooser", {{"X", "two"}}, true, 2.0f},
        {"AddOp", {{"X", "a"}}, false, 0.0f},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mFunction) + " case " + std::to_string(index));
        // The number keeps the operators' names apart within the shared implementation, and the
        // increment comes after the trace so that both show the same index.
        const std::string target = "op" + std::to_string(index++);
        VQmtBindingOperator* op = mImplementation->AddNewBindingOperator(target.c_str(), c.mFunction);
        for (const auto& input : c.mInputs) {
            Input(op, input.first, "constant", input.second);
        }
        Result result;
        EXPECT_EQ(c.mOk, op->Evaluate(mMaterial, &result.mType, &result.mValue));
        // A missing value is acceptable just when the evaluation failed, and the case ends here
        // because the copy below needs something to read.
        if (result.mValue == nullptr) {
            EXPECT_FALSE(c.mOk);
            continue;
        }
        // Branches hand out their input's own type; the others their result type.
        double value = 0.0;
        // Converting to double first lets one comparison serve the float results as well as
        // branches that hand out a double.
        ASSERT_TRUE(qmtCopy(&value, eQmtDouble, result.mValue, result.mType));
        EXPECT_FLOAT_EQ(c.mValue, static_cast<float>(value));
    }
}

TEST_F(BindingOperatorTest, VectorFunctions)
{
    Constant("ninety", DTDouble, 90.0);
    Constant("pair", DTDouble2, qmtVectorTemplate2<double>(1.0, 2.0));
    Constant("rho", DTDouble, 1.0);
    Constant("zero", DTDouble, 0.0);
    Constant("quarter", DTDouble, M_PI / 2.0);
    Constant("yes", DTBool, true);
    Constant("no", DTBool, false);

    struct Case
    {
        const char* mFunction;
        std::vector<std::pair<const char*, const char*>> mInputs;
        double mX, mY, mZ;
    };
    const double r = M_PI / 2.0;
    // A single number fills all three components, while a vector of two gives zeros and still
    // succeeds. With theta 0 the point lies on the up axis, Y or Z. The Y-up result is the Z-up
    // result (x, y, z) turned into (x, z, -y): with both angles at a quarter turn, (0, 1, 0)
    // becomes (0, 0, -1).
    const Case cases[] = {
        {"VectorDegreeToVectorRadian", {{"X", "ninety"}}, r, r, r},
        {"VectorDegreeToVectorRadian", {{"X", "pair"}}, 0, 0, 0},
        {"SphericalToCartesian", {{"rho", "rho"}, {"theta", "zero"}, {"phi", "zero"}, {"YUp", "yes"}}, 0, 1, 0},
        {"SphericalToCartesian", {{"rho", "rho"}, {"theta", "zero"}, {"phi", "zero"}, {"YUp", "no"}}, 0, 0, 1},
        {"SphericalToCartesian", {{"rho", "rho"}, {"theta", "quarter"}, {"phi", "quarter"}, {"YUp", "yes"}}, 0, 0, -1},
        {"SphericalToCartesian", {{"rho", "rho"}, {"theta", "quarter"}, {"phi", "quarter"}, {"YUp", "no"}}, 0, 1, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const std::string target = "vector" + std::to_string(index++);
        VQmtBindingOperator* op = mImplementation->AddNewBindingOperator(target.c_str(), c.mFunction);
        for (const auto& input : c.mInputs) {
            Input(op, input.first, "constant", input.second);
        }
        Result result;
        ASSERT_TRUE(op->Evaluate(mMaterial, &result.mType, &result.mValue));
        // Must hold before the reads below, which take three doubles from the value without a
        // check.
        ASSERT_EQ(eQmtDouble3, result.mType);
        // The sine and cosine of a rounded quarter turn are not exactly 1 and 0, so the comparison
        // needs a tolerance.
        EXPECT_NEAR(c.mX, result.AsDoubles()[0], 1e-6);
        EXPECT_NEAR(c.mY, result.AsDoubles()[1], 1e-6);
        EXPECT_NEAR(c.mZ, result.AsDoubles()[2], 1e-6);
    }

    VQmtBindingOperator* trs = mImplementation->AddNewBindingOperator("trs", "TRSToMatrix");
    // With T alone the operator refuses; R and S have to be there too. The single number 90 moves
    // along each axis, R is 0 and S is 1.
    Input(trs, "T", "constant", "ninety");
    Result none;
    EXPECT_FALSE(trs->Evaluate(mMaterial, &none.mType, &none.mValue));
    Input(trs, "R", "constant", "zero");
    Input(trs, "S", "constant", "rho");
    Result matrix;
    ASSERT_TRUE(trs->Evaluate(mMaterial, &matrix.mType, &matrix.mValue));
    ASSERT_EQ(eQmtDouble44, matrix.mType);
    // Index 12 is row 3, column 0, counted from zero in rows of four.
    EXPECT_DOUBLE_EQ(90.0, matrix.AsDoubles()[12]); // translation in the fourth row
    EXPECT_DOUBLE_EQ(1.0, matrix.AsDoubles()[0]);
}

TEST_F(BindingOperatorTest, NodePositionAndDirectionOfTheConnectedNode)
{
    VQmtNode* lamp = VQmtNode::Create(mManager.get(), "lamp");
    lamp->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 2.0, 3.0));
    // A quarter turn about Z: the looking axis +X turns onto +Y.
    lamp->LclRotation.Set(qmtVectorTemplate3<double>(0.0, 0.0, 90.0));
    // The property's own string stays unused: the node hangs on it as a connected source object,
    // and both operators follow that connection.
    VQmtProperty carrier = VQmtProperty::Create(mMaterial, "LightNode", DTString, "");
    carrier.ConnectSrcObject(lamp);

    VQmtBindingOperator* position = mImplementation->AddNewBindingOperator("position", "NodePosition");
    Input(position, "NodePosition", "property", "LightNode");
    VQmtBindingOperator* direction = mImplementation->AddNewBindingOperator("direction", "NodeDirection");
    Input(direction, "NodeDirection", "property", "LightNode");

    Result at;
    ASSERT_TRUE(position->Evaluate(mMaterial, &at.mType, &at.mValue));
    ASSERT_EQ(eQmtDouble4, at.mType);
    // The fourth component is 0 for the position as well as for the direction.
    const double expectedAt[] = {1, 2, 3, 0};
    Result toward;
    ASSERT_TRUE(direction->Evaluate(mMaterial, &toward.mType, &toward.mValue));
    ASSERT_EQ(eQmtDouble4, toward.mType);
    const double expectedToward[] = {0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(expectedAt[i], at.AsDoubles()[i], 1e-9);
        EXPECT_NEAR(expectedToward[i], toward.AsDoubles()[i], 1e-9);
    }

    // Without a node on the property, or with the entry of another kind,
    // nothing is computed.
    carrier.DisconnectSrcObject(lamp);
    Result none;
    EXPECT_FALSE(position->Evaluate(mMaterial, &none.mType, &none.mValue));
}

// The registry is static and so shared by all tests in the process. This one empties it and must
// fill it again before it ends, or operators evaluated later would find no functions.
TEST_F(BindingOperatorTest, RegistryKeepsTheFirstCreatorAndIsCaseSensitive)
{
    VQmtBindingOperator::RegisterFunctions(); // a second time changes nothing
    EXPECT_EQ(18, VQmtBindingOperator::FunctionRegistry::GetCount());
    EXPECT_EQ(nullptr, VQmtBindingOperator::FunctionRegistry::Find("addop"));
    const VQmtBindingOperator::FunctionCreatorBase* add = VQmtBindingOperator::FunctionRegistry::Find("AddOp");
    ASSERT_NE(nullptr, add);
    // CreateFunction makes a new object at each call and the caller owns it, so it is held in a
    // unique_ptr.
    std::unique_ptr<VQmtBindingOperator::Function> one(add->CreateFunction());
    std::unique_ptr<VQmtBindingOperator::Function> two(add->CreateFunction());
    EXPECT_NE(one.get(), two.get());

    VQmtBindingOperator::UnregisterFunctions();
    EXPECT_EQ(0, VQmtBindingOperator::FunctionRegistry::GetCount());
    // The operator has to be new, since one that had already made its function would go on
    // answering without the registry.
    VQmtBindingOperator* op = mImplementation->AddNewBindingOperator("late", "AddOp");
    Result result;
    // From unregistering to registering again the checks are EXPECT and not ASSERT: a fatal
    // failure would return here and leave the registry empty.
    EXPECT_FALSE(op->Evaluate(mMaterial, &result.mType, &result.mValue));
    VQmtBindingOperator::UnregisterFunctions(); // absent names change nothing
    VQmtBindingOperator::RegisterFunctions();
    EXPECT_EQ(18, VQmtBindingOperator::FunctionRegistry::GetCount());
}

} // namespace

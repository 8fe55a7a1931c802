/*
 * Runs typed method, constructor and field handles over reference types against a live Java VM.
 * Each test binds handles to Java members through their C++ signatures, calls them with the
 * environment and fixture object of the base class, then checks the results by raw JNI calls or
 * the base's string helpers. The handles are function-local statics built without an environment,
 * which is passed at each use instead. Static Java fields outlive a test, so a test that changes
 * one may have to put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "typed_fixture.h"

// Reference types in typed signatures: the four classes JNI names, class tags
// (a nested class too), arrays of primitives, of tags and of arrays; results
// come back owned, arguments take raw or owned references.

namespace {

using zortest::Fixture;
using zortest::Point;
using zortest::Polar;

class TypedReferences : public zortest::TypedTest {
protected:
  // Gives a raw local reference that nothing here deletes; it lasts until its local frame ends.
  jstring text(const char* chars) { return env->NewStringUTF(chars); }

  // Point.x and Point.y as raw JNI reads them.
  std::pair<jint, jint> coordinates(jobject point) {
    jclass pointClass = rawFindClass("zortest/typed/Point");
    jint x = env->GetIntField(point, env->GetFieldID(pointClass, "x", "I"));
    jint y = env->GetIntField(point, env->GetFieldID(pointClass, "y", "I"));
    // Both values are copied out by now, so the class reference can go; the point's reference
    // stays with the caller.
    env->DeleteLocalRef(pointClass);
    return {x, y};
  }
};

TEST_F(TypedReferences, StringsInAndOut) {
  static const cJBStaticMethod<Fixture, jstring(jstring, jstring)> concat("concat");
  auto joined = concat(env, text("type"), text("d"));
  static_assert(std::is_same_v<decltype(joined.get()), jstring>, "a jstring result");
  EXPECT_EQ(javaString(joined.get()), "typed");
  // An owned result is an argument as it stands.
  EXPECT_EQ(javaString(concat(env, joined, joined).get()), "typedtyped");
}

TEST_F(TypedReferences, NullResultIsAnEmptyOwnedReference) {
  static const cJBStaticMethod<Fixture, jstring()> nothing("nothing");
  auto result = nothing(env);
  // A null from Java counts as an ordinary result here: the owner tests false and nothing is
  // thrown.
  EXPECT_FALSE(result);
  EXPECT_EQ(result.get(), nullptr);
}

TEST_F(TypedReferences, ClassThrowableAndObject) {
  static const cJBStaticMethod<Fixture, jclass(jobject)> classOf("classOf");
  static const cJBStaticMethod<Fixture, jthrowable(jstring)> problem("problem");
  static const cJBStaticMethod<Fixture, jobject(jobject, jobject, jboolean)> pick("pick");

  auto cls = classOf(env, text("s"));
  jclass stringClass = rawFindClass("java/lang/String");
  // Two local references to one object may differ as handles, so identity is asked of the VM and
  // not compared with ==.
  EXPECT_TRUE(env->IsSameObject(cls.get(), stringClass));

  auto thrown = problem(env, text("kept"));
  static_assert(std::is_same_v<decltype(thrown.get()), jthrowable>, "a jthrowable result");
  jclass illegalState = rawFindClass("java/lang/IllegalStateException");
  EXPECT_TRUE(env->IsInstanceOf(thrown.get(), illegalState));

  jstring a = text("a"), b = text("b");
  // The owned temporary lives to the end of the full expression, so the handle from get() is still
  // valid inside IsSameObject.
  EXPECT_TRUE(env->IsSameObject(pick(env, a, b, JNI_TRUE).get(), a));
  EXPECT_TRUE(env->IsSameObject(pick(env, a, b, JNI_FALSE).get(), b));
  // IsSameObject is true for two nulls; since b is not null, this shows that the null first
  // argument was the one returned.
  EXPECT_TRUE(env->IsSameObject(pick(env, nullptr, b, JNI_TRUE).get(), nullptr));
}

// A tag that names the JNI type of its values: an exception class whose
// values are jthrowable, made, passed and returned as such.
struct IllegalState {
  static constexpr const char* binaryName = "java.lang.IllegalStateException";
  using jniType = jthrowable;
};

TEST_F(TypedReferences, TagWithItsOwnJniType) {
  static const cJBConstructor<IllegalState, jstring> make;
  static const cJBStaticMethod<Fixture, IllegalState(IllegalState)> sameProblem("sameProblem");
  auto problem = make(env, text("made"));
  static_assert(std::is_same_v<decltype(problem.get()), jthrowable>, "the tag's jniType");
  auto same = sameProblem(env, problem);
  static_assert(std::is_same_v<decltype(same.get()), jthrowable>, "the tag's jniType");
  EXPECT_TRUE(env->IsSameObject(same.get(), problem.get()));
  // A jthrowable is what Throw takes, with no cast.
  cJBJNI::Throw(env, same.get());
  EXPECT_EQ(pendingClassName(), "java.lang.IllegalStateException");
  // Throw leaves an exception pending, and few JNI functions may be called in that state, so it is
  // cleared before the test ends.
  clearPending();
}

TEST_F(TypedReferences, TaggedClassesAsArgumentsResultsAndConstructors) {
  static const cJBConstructor<Point, jint, jint> newPoint;
  static const cJBMethod<Point, Point(jint, jint)> translate("translate");
  static const cJBMethod<Fixture, jstring(Point)> describe("describe");
  static const cJBMethod<Fixture, Point(jint, jint)> at("at");

  auto p = newPoint(env, 3, -4);
  // Stops here on a null, which the calls below would otherwise use as their receiver.
  ASSERT_TRUE(p);
  EXPECT_EQ(coordinates(p.get()), std::make_pair(3, -4));
  // The receiver follows the environment, then the Java arguments: (3, -4) moved by (10, 20) gives
  // (13, 16), in a result held apart from p.
  auto q = translate(env, p, 10, 20);
  EXPECT_EQ(coordinates(q.get()), std::make_pair(13, 16));
  EXPECT_EQ(javaString(describe(env, fixture, q).get()), "unnamed@13,16");
  EXPECT_EQ(coordinates(at(env, fixture, 7, 8).get()), std::make_pair(7, 8));
}

TEST_F(TypedReferences, NestedClassThroughItsBinaryName) {
  static const cJBStaticMethod<Polar, jdouble(jdouble, jdouble)> radius("radius");
  // 9 + 16 and its square root 5 are exact as doubles, so plain equality is enough.
  EXPECT_EQ(radius(env, 3.0, 4.0), 5.0);
  // The name comes in the form FindClass takes: slashes between packages, and $ before the nested
  // class.
  EXPECT_STREQ(cJBClass<Polar>::name(), "zortest/typed/Point$Polar");
}

TEST_F(TypedReferences, ArraysOfTagsOfArraysAndOfObjects) {
  static const cJBStaticMethod<Fixture, cJBArrayOf<Point>(jint)> line("line");
  static const cJBStaticMethod<Fixture, jint(cJBArrayOf<Point>)> sumX("sumX");
  static const cJBStaticMethod<Fixture, cJBArrayOf<jintArray>(jint, jint)> grid("grid");
  static const cJBStaticMethod<Fixture, jobjectArray(jint)> boxed("boxed");
  static const cJBStaticMethod<Fixture, jint(cJBArrayOf<jstring>, jintArray)> countAll("countAll");

  auto points = line(env, 4);
  static_assert(std::is_same_v<decltype(points.get()), jobjectArray>, "Point[] is a jobjectArray");
  ASSERT_EQ(env->GetArrayLength(points.get()), 4);
  // Index 2 is the third of four points; its expected (2, -2) and the sum of x below fit a point
  // (i, -i) at each index i.
  jobject third = env->GetObjectArrayElement(points.get(), 2);
  EXPECT_EQ(coordinates(third), std::make_pair(2, -2));
  EXPECT_EQ(sumX(env, points), 0 + 1 + 2 + 3);

  auto rows = grid(env, 2, 3);
  // The element comes back as a plain jobject, and the cast to jintArray is unchecked: it relies
  // on grid returning rows of int[].
  auto row = static_cast<jintArray>(env->GetObjectArrayElement(rows.get(), 1));
  jint cells[3] = {};
  env->GetIntArrayRegion(row, 0, 3, cells);
  EXPECT_EQ(cells[2], 12);

  auto objects = boxed(env, 2);
  jclass integer = rawFindClass("java/lang/Integer");
  EXPECT_TRUE(env->IsInstanceOf(env->GetObjectArrayElement(objects.get(), 1), integer));

  jclass stringClass = rawFindClass("java/lang/String");
  // Both elements stay null. The expected 7 is the two array lengths added, 2 + 5, so null
  // elements count too.
  jobjectArray words = env->NewObjectArray(2, stringClass, nullptr);
  jintArray numbers = env->NewIntArray(5);
  EXPECT_EQ(countAll(env, words, numbers), 7);
}

TEST_F(TypedReferences, ReferenceFields) {
  static const cJBField<Fixture, jstring> name("name");
  static const cJBField<Fixture, Point> where("where");
  static const cJBStaticField<Fixture, jstring> label("label");
  static const cJBStaticField<Fixture, Point> origin("origin");
  static const cJBStaticField<Fixture, cJBArrayOf<Point>> corners("corners");
  static const cJBStaticMethod<Fixture, cJBArrayOf<Point>(jint)> line("line");
  static const cJBConstructor<Point, jint, jint> newPoint;

  EXPECT_EQ(javaString(name.get(env, fixture).get()), "unnamed");
  name.set(env, fixture, text("renamed"));
  EXPECT_EQ(javaString(name.get(env, fixture).get()), "renamed");

  EXPECT_FALSE(where.get(env, fixture));  // null in Java
  auto p = newPoint(env, 1, 2);
  where.set(env, fixture, p);
  // The field read yields its own owned reference, so the test is for the same Java object, not
  // for equal handles.
  EXPECT_TRUE(env->IsSameObject(where.get(env, fixture).get(), p.get()));
  where.set(env, fixture, nullptr);
  EXPECT_FALSE(where.get(env, fixture));

  // Kept as a C++ string, so that the static field can be restored below. The checks in between
  // are EXPECT ones, which do not return early, so a failed check still reaches the restore.
  const std::string before = staticString("label");
  label.set(env, text("moved"));
  EXPECT_EQ(staticString("label"), "moved");
  EXPECT_EQ(javaString(label.get(env).get()), "moved");
  label.set(env, text(before.c_str()));

  EXPECT_EQ(coordinates(origin.get(env).get()), std::make_pair(0, 0));
  // The owned array is a temporary whose local reference goes after this statement; the static
  // field then keeps the array alive for the read below.
  corners.set(env, line(env, 2));
  EXPECT_EQ(env->GetArrayLength(corners.get(env).get()), 2);
  // Empties the static field, which would otherwise hold the array and its points beyond this
  // test.
  corners.set(env, nullptr);
}

TEST_F(TypedReferences, VoidMethodsAndConstructorsWithArguments) {
  static const cJBStaticMethod<Fixture, void(jint)> touch("touch");
  static const cJBStaticField<Fixture, jint> touched("touched");
  static const cJBMethod<Fixture, void(jstring)> rename("rename");
  static const cJBConstructor<Fixture, jstring, jint> make;
  static const cJBField<Fixture, jstring> name("name");
  static const cJBField<Fixture, jint> count("count");

  touch(env, 41);
  // With no return value to look at, the call is judged by the static field it leaves behind.
  EXPECT_EQ(touched.get(env), 41);
  // The operand of decltype is not evaluated, so this makes no second call to touch.
  static_assert(std::is_void_v<decltype(touch(env, 0))>, "a void method returns nothing");

  // A second Fixture object, so the rename below leaves the shared one's name alone.
  auto made = make(env, text("made"), 9);
  EXPECT_EQ(count.get(env, made), 9);
  rename(env, made, text("again"));
  EXPECT_EQ(javaString(name.get(env, made).get()), "again");
}

TEST_F(TypedReferences, ClassesAsJniNamesThem) {
  // A JNI type can stand in the class position as well, here for java.lang.String; the argument
  // types pick the overload that takes a start index.
  static const cJBMethod<jstring, jint(jstring, jint)> indexOf("indexOf");
  static const cJBMethod<jobject, jstring()> toString("toString");
  static const cJBConstructor<jstring, jcharArray> fromChars;
  jstring haystack = text("abcabc");
  // The search starts at index 3, so the c at index 2 is passed over and the one at 5 is found.
  EXPECT_EQ(indexOf(env, haystack, text("c"), 3), 5);
  // Bound to Object's toString but dispatched virtually, so a String answers with its own text.
  EXPECT_EQ(javaString(toString(env, haystack).get()), "abcabc");
  jcharArray chars = env->NewCharArray(2);
  const jchar hi[] = {u'h', u'i'};
  env->SetCharArrayRegion(chars, 0, 2, hi);
  auto made = fromChars(env, chars);
  static_assert(std::is_same_v<decltype(made.get()), jstring>, "a String constructor makes a jstring");
  EXPECT_EQ(javaString(made.get()), "hi");
  EXPECT_TRUE(env->IsSameObject(cJBClass<jstring>::get(env), rawFindClass("java/lang/String")));
}

// The owned results are deleted as they go: the -Xcheck:jni run reports a
// frame that holds more local references than it was made for (here 16, and
// a leak would leave 2000).
TEST_F(TypedReferences, OwnedResultsLeaveNoLocalReferences) {
  static const cJBStaticMethod<Fixture, jstring(jstring, jstring)> concat("concat");
  static const cJBField<Fixture, jstring> name("name");
  jstring a = text("a");
  // Made after a, whose reference therefore belongs to the outer frame and is not freed by the pop
  // below. A result of 0 means that the frame was created.
  ASSERT_EQ(env->PushLocalFrame(16), 0);
  for (int i = 0; i < 1000; ++i) {
    // Both owners go out of scope at the end of each pass, so these two references never pile up
    // across the 1000 passes.
    auto joined = concat(env, a, a);
    auto value = name.get(env, fixture);
    ASSERT_TRUE(joined && value);
  }
  // The null says that no reference is to be carried over into the outer frame.
  env->PopLocalFrame(nullptr);
}

TEST_F(TypedReferences, DefaultEnvironment) {
  static const cJBStaticMethod<Fixture, jstring(jstring, jstring)> concat("concat");
  static const cJBStaticMethod<Fixture, jint(jint)> echo("echo");
  // Must come before the calls below: they pass a null environment and so depend on the one
  // registered here.
  cJBJNI::init(env);
  EXPECT_EQ(echo(nullptr, 5), 5);
  auto joined = concat(nullptr, text("de"), text("fault"));
  // The result holds the environment that the call really used, not the null it was given.
  EXPECT_EQ(joined.env(), env);
  EXPECT_EQ(javaString(joined.get()), "default");
}

}  // namespace

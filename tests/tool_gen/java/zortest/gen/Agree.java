package zortest.gen;

import java.util.ArrayList;
import java.util.HashMap;
import org.apache.commons.lang3.StringUtils;

/**
 * The same calls as the generated accessors make in the test, made from Java; each answer as
 * text, which the test compares with what the accessors give.
 */
public final class Agree {
    private Agree() {
    }

    public static String string(String s) {
        return s.length() + " " + s.indexOf('l') + " " + s.indexOf("lo", 1) + " " + s.substring(1, 3) + " "
                + String.valueOf(42) + " " + String.format("%s-%s", "a", "3") + " " + new String(new char[] {'h', 'i'})
                + " " + s.compareToIgnoreCase("HELLO") + " " + s.isEmpty() + " " + s.hashCode();
    }

    public static String math() {
        return Math.max(3, 9) + " " + Math.abs(-2.5) + " " + Math.PI + " " + Math.floorMod(-7, 3) + " "
                + Math.round(2.5f) + " " + Math.min(-1L, 4L);
    }

    public static String arrayList() {
        ArrayList<Object> list = new ArrayList<Object>(4);
        list.add("a");
        list.add(0, "b");
        return list.size() + " " + list.get(1) + " " + list + " " + list.isEmpty() + " " + list.indexOf("a") + " "
                + list.contains("z");
    }

    public static String hashMap() {
        HashMap<Object, Object> map = new HashMap<Object, Object>();
        map.put("k", "v");
        Object previous = map.put("k", "w");
        return map.size() + " " + previous + " " + map.get("k") + " " + map.containsKey("x") + " "
                + map.getOrDefault("x", "d") + " " + map;
    }

    public static String thread() {
        Thread t = new Thread("worker");
        return t.getName() + " " + t.isDaemon() + " " + t.getState() + " " + Thread.MAX_PRIORITY + " "
                + (Thread.currentThread() != null) + " " + t.getPriority();
    }

    public static String stringUtils() {
        return StringUtils.isBlank("  ") + " " + StringUtils.abbreviate("abcdefgh", 6) + " "
                + StringUtils.join(new Object[] {"x", "1", "y"}) + " " + StringUtils.EMPTY.length() + " "
                + StringUtils.INDEX_NOT_FOUND + " " + StringUtils.capitalize("word") + " " + StringUtils.repeat('z', 3)
                + " " + StringUtils.repeat("ab", 2) + " " + StringUtils.join(new Object[] {"p", "q"}, ',');
    }

    public static String shapes() {
        Shapes s = new Shapes(3);
        Shapes.Edge e = s.new Edge();
        return Shapes.area(4) + " " + Shapes.area(1.5) + " " + Shapes.area(2, 5) + " " + s.describe() + " "
                + s.describe("n=") + " " + s.size() + " " + s.size + " " + s.id + " " + s.delete() + " "
                + Shapes.register(1) + " " + Shapes.union("a", "b") + " " + Shapes.larger("pear", "apple") + " "
                + Shapes.sum(1, 2, 3) + " " + Shapes.joined("/", "x", "2") + " " + Shapes.grid(2, 3)[1].length + " "
                + Shapes.words("a b c").length + " " + s.compareTo(new Shapes("5")) + " " + Shapes.LIMIT + " "
                + Shapes.label + " " + new Shapes.Corner(4).twice() + " " + e.length() + " "
                + Named.of("bo").greet() + " " + Named.PREFIX + " " + new Box<Object>("in").get() + " "
                + new Layers.Leaf().shade;
    }

    public static String oops() {
        Oops o = new Oops("bad");
        Oops w = Oops.wrap(o);
        o.addSuppressed(new Oops("also"));
        return o.getMessage() + " " + o.code() + " " + w.getCause().getMessage() + " " + w.getMessage() + " "
                + o.getSuppressed().length + " " + o + " " + (o.hashCode() == System.identityHashCode(o));
    }

    public static String clash() {
        return Clash.jint + " " + Clash.BUFSIZ + " " + Clash.jint() + " " + Clash.jlong() + " " + Clash.jboolean()
                + " " + Clash.jobject() + " " + Clash.jclass() + " " + Clash.jstring() + " " + Clash.JNIEnv() + " "
                + Clash.BUFSIZ() + " " + Clash.SEEK_SET() + " " + Clash.va_arg() + " " + Clash.va_end() + " "
                + Clash.offsetof() + " " + Clash.JNI_VERSION_1_8() + " " + Clash.ZOR_EBUTIL_API() + " "
                + Clash.errno() + " " + Clash.stdin() + " " + Clash.unix() + " " + Clash.env(1) + " "
                + zortest.gen.unix.Pipe.name() + " " + zortest.gen.linux.Epoll.events(null);
    }

    public static String pairs() {
        return Pair.B.make().side() + " " + Pair_B.other().side() + " " + new Pair_B().side();
    }

    public static String hides() {
        return Hides.Leaf.copyOf("x").made() + " " + Hides.Base.copyOf("y").made();
    }

    public static String builder() {
        StringBuilder b = new StringBuilder("abc");
        b.setLength(2);
        return b.length() + " " + b.charAt(1) + " " + b.capacity() + " " + b.indexOf("b");
    }
}
